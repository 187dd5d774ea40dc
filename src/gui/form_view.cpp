/*
 * Shows a toolkit form as Qt widgets and passes the user's input back to it, with the model as the
 * owner of the state. Keys and clicks are caught in eventFilter before the widgets act on them and
 * go to the model through input_; the model's observers then call controlChanged or formChanged,
 * and sync writes the new state into the widgets. Two maps, filled together, lead from control to
 * widget and back. A form can have several views, but only the newest one observes it, and the one
 * before takes over when that one is destroyed.
 */
#include "gui/form_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <vector>

#include "gui/alignment.h"
#include "gui/chart_view.h"
#include "gui/grid_view.h"
#include "toolkit/application.h"
#include "toolkit/keys.h"

namespace pravec::gui {

using toolkit::Control;
using toolkit::ControlKind;

namespace {

QColor qcolor(toolkit::Color c) {
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

QString qtext(const std::string& s) {
    return QString::fromStdString(s);
}

// The model counts the caret in characters, a QString in UTF-16 units.
int unitsFor(const QString& text, int characters) {
    // A character outside the 16-bit range takes two units. In a text of "a", an emoji and "b", 2
    // characters are 1 + 2 = 3 units. A count past the end stops at the text's length.
    int units = 0;
    for (int n = 0; n < characters && units < text.size(); ++n)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units;
}

int charactersIn(const QString& text, int units) {
    // The inverse of unitsFor: the text before the position is converted to UTF-32, where each
    // character is one element, so 3 units of that same text give 2 characters.
    return static_cast<int>(text.left(units).toStdU32String().size());
}

bool isEditBox(const Control& c) {
    return c.kind() == ControlKind::Edit || c.kind() == ControlKind::DatePicker;
}

// Controls that act on a whole click (press and release over them) rather than on the press.
bool isClickable(const Control& c) {
    switch (c.kind()) {
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            return true;
        case ControlKind::Label:
        case ControlKind::Panel:
        case ControlKind::GroupBox:
            // These count as clickable only while they have a click handler, asked anew at each
            // event. Without one, a left press takes the ordinary path in mousePress, which asks
            // for the focus.
            return static_cast<bool>(c.onClick);
        default:
            return false;
    }
}

// Keys that, after the model has seen them, the widget handles itself because they change
// nothing but the caret, the clipboard or the item shown (which comes back as a choice).
bool isWidgetKey(const Control& c, const QKeyEvent& e) {
    const int key = e.key();
    if (isEditBox(c)) {
        // Typed characters, Backspace, Delete and paste are left out on purpose: the line edit
        // would change its own text behind the model's back.
        return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home ||
               key == Qt::Key_End || e.matches(QKeySequence::SelectAll) ||
               e.matches(QKeySequence::Copy);
    }
    if (c.kind() == ControlKind::ComboBox) {
        return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
               key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End ||
               key == Qt::Key_F4;
    }
    // A grid opens its cells' editors and pages itself; the model moves it by rows and by Tab.
    if (c.kind() == ControlKind::Grid)
        return !isGridMoveKey(key);
    return false;
}

// A choice box that the mouse wheel never turns, focused or not: the wheel over "Entrar nas
// Promoções" or "Loja" while the clerk scrolls must neither choose nor write. The wheel goes on
// to the box's parent; the clerk chooses with a click or the keys.
class ChoiceBox : public QComboBox {
  public:
    using QComboBox::QComboBox;

  protected:
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }
};

// A frame drawn around the focused control, over it; the mouse goes through.
class FocusFrame : public QWidget {
  public:
    static constexpr int kWidth = 2;
    explicit FocusFrame(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(QColor(0x00, 0x78, 0xD7), kWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen is drawn centred on its path, so the rectangle is drawn in by half the pen's
        // width, 1 pixel, to keep the whole line inside the widget.
        painter.drawRect(
            QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
    }
};

// The views of each form, oldest first; the last one follows the form.
std::unordered_map<const toolkit::Form*, std::vector<FormView*>>& viewsOfForms() {
    // Holds plain pointers: a view adds itself in its constructor and must take itself out in its
    // destructor.
    static std::unordered_map<const toolkit::Form*, std::vector<FormView*>> views;
    return views;
}

}  // namespace

// Gives the model's key code, the typed character and the shift state. Named keys come first, then
// function keys, then letters and digits, and last any other key that types a character. keyPress
// swallows a stroke whose key is 0 without telling the model.
KeyStroke translateKey(const QKeyEvent& e) {
    namespace keys = toolkit::keys;
    namespace chars = toolkit::chars;
    KeyStroke k;
    const Qt::KeyboardModifiers mods = e.modifiers();
    if (mods & Qt::ShiftModifier)
        k.shift = k.shift | toolkit::Shift::Shift;
    if (mods & Qt::ControlModifier)
        k.shift = k.shift | toolkit::Shift::Ctrl;
    if (mods & Qt::AltModifier)
        k.shift = k.shift | toolkit::Shift::Alt;
    // UTF-32, so that a character made of two UTF-16 units is taken whole; only the first
    // character typed is used.
    const std::u32string typed = e.text().toStdU32String();
    const char32_t ch = typed.empty() ? 0 : typed[0];
    const int qtKey = e.key();
    switch (qtKey) {
        case Qt::Key_Backspace:
            // Backspace, Enter and Escape carry a fixed character, whatever text Qt put in the
            // event.
            return {keys::Backspace, chars::Backspace, k.shift};
        case Qt::Key_Tab:
            return {keys::Tab, 0, k.shift};
        case Qt::Key_Backtab:
            // Qt reports Shift+Tab as a key of its own; the model gets Tab with Shift, set here
            // even if the event's modifiers lack it.
            return {keys::Tab, 0, k.shift | toolkit::Shift::Shift};
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return {keys::Enter, chars::Enter, k.shift};
        case Qt::Key_Escape:
            return {keys::Escape, chars::Escape, k.shift};
        case Qt::Key_Space:
            return {keys::Space, ch, k.shift};
        case Qt::Key_PageUp:
            return {keys::PageUp, 0, k.shift};
        case Qt::Key_PageDown:
            return {keys::PageDown, 0, k.shift};
        case Qt::Key_End:
            return {keys::End, 0, k.shift};
        case Qt::Key_Home:
            return {keys::Home, 0, k.shift};
        case Qt::Key_Left:
            return {keys::Left, 0, k.shift};
        case Qt::Key_Up:
            return {keys::Up, 0, k.shift};
        case Qt::Key_Right:
            return {keys::Right, 0, k.shift};
        case Qt::Key_Down:
            return {keys::Down, 0, k.shift};
        case Qt::Key_Delete:
            return {keys::Delete, 0, k.shift};
        case Qt::Key_Comma:
            return {keys::Comma, ch, k.shift};
        case Qt::Key_Minus:
            return {keys::Minus, ch, k.shift};
        case Qt::Key_Period:
            return {keys::Period, ch, k.shift};
        default:
            break;
    }
    // Mapped by distance from F1, so F5 is keys::F1 + 4; this needs the model's function key codes
    // to be consecutive.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return {keys::F1 + (qtKey - Qt::Key_F1), 0, k.shift};
    // Qt's codes here are the ASCII codes of the capitals and digits: the A key is 65 with or
    // without Shift, and the case shows only in the character.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return {qtKey, ch, k.shift};
    // Any other key that types something; a key that types nothing (Shift alone, Caps Lock)
    // means nothing to the forms.
    if (ch == 0)
        return {};
    return {keys::Other, ch, k.shift};
}

FormView::FormView(toolkit::Form& form, QWidget* parent)
    : QWidget(parent), form_(form), input_(form) {
    setFocusPolicy(Qt::NoFocus);
    installEventFilter(this);
    // Must exist before syncAll, which moves, shows or hides it through syncFocus.
    focusFrame_ = new FocusFrame(this);
    // Parents first: the controls are kept in the order they were added.
    for (const auto& c : form.controls())
        ensureWidget(*c);
    viewsOfForms()[&form].push_back(this);
    // Takes the form's observers over from an older view, which stays as it is until it becomes
    // the last one again.
    observe();
    syncAll();
}

FormView::~FormView() {
    auto& views = viewsOfForms();
    auto& stack = views[&form_];
    // Asked before the view is erased from the stack. An older view that goes away leaves the
    // observers alone, since they belong to the newest.
    const bool following = !stack.empty() && stack.back() == this;
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    if (stack.empty()) {
        views.erase(&form_);
        // The observers capture the view's address, so none may remain when the last view is gone.
        form_.setObserver(nullptr);
        form_.setFormObserver(nullptr);
    } else if (following) {
        // The uncovered view has missed the changes made meanwhile, so it is brought up to date as
        // a whole.
        stack.back()->observe();
        stack.back()->syncAll();
    }
}

void FormView::observe() {
    form_.setObserver([this](Control& c) { controlChanged(c); });
    form_.setFormObserver([this](toolkit::Form&) { formChanged(); });
}

QWidget* FormView::widgetOf(const Control& c) const {
    auto it = widgets_.find(&c);
    return it == widgets_.end() ? nullptr : it->second;
}

void FormView::syncAll() {
    // Also makes the widgets of controls that were added to the form after the view was built.
    for (const auto& c : form_.controls())
        sync(*c, ensureWidget(*c));
    formChanged();
}

// Returns the control's widget, making it on first use. A missing parent is made first by
// recursion, so a control may be asked for in any order.
QWidget* FormView::ensureWidget(Control& c) {
    if (QWidget* w = widgetOf(c))
        return w;
    QWidget* host = this;
    if (c.parent()) {
        host = ensureWidget(*c.parent());
        // Children of a scroll box live in its content widget, not in the scroll area itself, so
        // that they scroll.
        if (auto* scroll = qobject_cast<QScrollArea*>(host))
            host = scroll->widget();
    }
    QWidget* w = makeWidget(c, host);
    // The model gives the focus; Qt never moves it on its own (click, tab, activation).
    w->setFocusPolicy(Qt::NoFocus);
    // A click belongs to the control under the mouse, never to the one behind it.
    w->setAttribute(Qt::WA_NoMousePropagation);
    w->installEventFilter(this);
    // Both maps hold plain pointers, and the handlers connected in makeWidget hold references, so
    // a control must outlive its widget.
    widgets_.emplace(&c, w);
    controls_.emplace(w, &c);
    return w;
}

QWidget* FormView::makeWidget(Control& c, QWidget* parent) {
    switch (c.kind()) {
        case ControlKind::Label: {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);
            return label;
        }
        case ControlKind::Edit:
        case ControlKind::DatePicker: {
            auto* edit = new QLineEdit(parent);
            // Nothing but the model edits the text: no drops, no context menu.
            edit->setAcceptDrops(false);
            edit->setContextMenuPolicy(Qt::NoContextMenu);
            // Both signals are needed: moving the caret with nothing selected changes no selection
            // and raises only the second.
            connect(edit, &QLineEdit::selectionChanged, this,
                    [this, &c] { selectionFromWidget(c); });
            connect(edit, &QLineEdit::cursorPositionChanged, this,
                    [this, &c] { selectionFromWidget(c); });
            return edit;
        }
        case ControlKind::ComboBox: {
            auto* combo = new ChoiceBox(parent);
            combo->setContextMenuPolicy(Qt::NoContextMenu);
            combo->setFocusPolicy(Qt::StrongFocus);
            // activated comes only from a choice by the user, not from the setCurrentIndex in
            // sync, so the model's own changes are not sent back to it as choices.
            connect(combo, qOverload<int>(&QComboBox::activated), this, [this, &c, combo](int i) {
                userEvent([&] { input_.choose(c, i); });
                // The model may refuse the choice.
                sync(c, combo);
            });
            return combo;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(parent);
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(parent);
            radio->setAutoExclusive(false);  // the model unchecks the others
            return radio;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(parent);
            // Enter is the form's key, never a default button's.
            button->setAutoDefault(false);
            return button;
        }
        case ControlKind::Panel: {
            auto* panel = new QLabel(parent);
            panel->setTextFormat(Qt::PlainText);
            panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
            panel->setIndent(4);
            return panel;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(parent);
        case ControlKind::ScrollBox: {
            auto* scroll = new QScrollArea(parent);
            scroll->setFrameShape(QFrame::NoFrame);
            auto* content = new QWidget;
            content->setAutoFillBackground(true);
            scroll->setWidget(content);
            // The content widget is in neither map; it is watched for its resizes, so that
            // controls docked inside it follow its width.
            content->installEventFilter(this);
            return scroll;
        }
        case ControlKind::ProgressBar:
            return new QProgressBar(parent);
        case ControlKind::Grid:
            // The grid raises its own events; wrapping them here runs them through the
            // application's dispatch and then the same after-event step as keys and clicks.
            return makeGridWidget(c, parent, [this](const std::function<void()>& event) {
                userEvent([&] { form_.application().dispatch(event, &form_); });
            });
        case ControlKind::Chart:
            return makeChartWidget(c, parent);
    }
    return new QWidget(parent);
}

void FormView::controlChanged(Control& c) {
    sync(c, ensureWidget(c));
    // A child that moved, grew or was hidden can change the room the content needs.
    if (c.parent() && c.parent()->kind() == ControlKind::ScrollBox)
        fitScrollContent(*c.parent());
}

void FormView::formChanged() {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, qcolor(form_.color()));
    setPalette(p);
    if (formFollower_)
        formFollower_();
}

void FormView::sync(Control& c, QWidget* w) {
    // Setting text or caret below would otherwise raise the line edit's signals, and
    // selectionFromWidget would write a half-updated caret back to the model.
    const QSignalBlocker blocker(w);
    place(c, w);
    if (w->isEnabled() != c.enabled())
        w->setEnabled(c.enabled());
    // isHidden is the widget's own flag, so equality means a mismatch with the model. isVisible
    // would also be false under a hidden parent and tell nothing about this control.
    if (w->isHidden() == c.visible()) {
        w->setVisible(c.visible());
        // A control shown over others (the panel that covers the window) is in front of them.
        if (c.visible())
            w->raise();
    }
    paint(c, w);

    switch (c.kind()) {
        case ControlKind::Label:
        case ControlKind::Panel: {
            auto* label = static_cast<QLabel*>(w);
            if (label->text() != qtext(c.caption()))
                label->setText(qtext(c.caption()));
            label->setAlignment(qtAlignment(c.alignment()));
            break;
        }
        case ControlKind::Edit:
        case ControlKind::DatePicker: {
            auto* edit = static_cast<QLineEdit*>(w);
            // setText moves the caret to the end, so it is called only on a difference, and before
            // the caret is set from the model.
            if (edit->text() != qtext(c.text()))
                edit->setText(qtext(c.text()));
            edit->setReadOnly(c.readOnly());
            edit->setAlignment(qtAlignment(c.alignment()));
            // The selection shows where the caret is; an edit box without the focus keeps its
            // selection in the model only.
            if (c.focused()) {
                const QString text = edit->text();
                // The length is the distance between the two converted ends, since characters and
                // units differ: with "a", an emoji and "b", selecting 1 character from 1 gives
                // start 1, end 3, length 2.
                const int start = unitsFor(text, c.selStart());
                const int length = unitsFor(text, c.selStart() + c.selLength()) - start;
                if (length > 0) {
                    // An equal selection is left alone: setSelection puts the caret at its end,
                    // which would disturb one the user is extending leftwards.
                    if (edit->selectionStart() != start || edit->selectionLength() != length)
                        edit->setSelection(start, length);
                } else if (edit->hasSelectedText() || edit->cursorPosition() != start) {
                    // Also clears a selection the model no longer has.
                    edit->setCursorPosition(start);
                }
            } else if (edit->hasSelectedText()) {
                edit->deselect();
            }
            break;
        }
        case ControlKind::ComboBox: {
            auto* combo = static_cast<QComboBox*>(w);
            QStringList items;
            for (const auto& item : c.items())
                items << qtext(item);
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i)
                shown << combo->itemText(i);
            if (shown != items) {
                combo->clear();
                combo->addItems(items);
            }
            // Comes after the refill, because clearing and adding items changes the current index.
            if (combo->currentIndex() != c.itemIndex())
                combo->setCurrentIndex(c.itemIndex());
            break;
        }
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::Button: {
            auto* button = static_cast<QAbstractButton*>(w);
            if (button->text() != qtext(c.caption()))
                button->setText(qtext(c.caption()));
            if (c.kind() != ControlKind::Button && button->isChecked() != c.checked())
                button->setChecked(c.checked());
            break;
        }
        case ControlKind::GroupBox: {
            auto* group = static_cast<QGroupBox*>(w);
            if (group->title() != qtext(c.caption()))
                group->setTitle(qtext(c.caption()));
            break;
        }
        case ControlKind::ScrollBox:
            fitScrollContent(c);
            break;
        case ControlKind::Grid:
            syncGridWidget(c, w);
            break;
        case ControlKind::Chart:
            syncChartWidget(c, w);
            break;
        case ControlKind::ProgressBar: {
            auto* bar = static_cast<QProgressBar*>(w);
            // The range goes first: a progress bar ignores a value outside its range.
            if (bar->minimum() != c.minimum() || bar->maximum() != c.maximum())
                bar->setRange(c.minimum(), c.maximum());
            if (bar->value() != c.position())
                bar->setValue(c.position());
            break;
        }
    }
    // Comes last, since the focus frame is placed by the geometry and visibility set above.
    syncFocus(c, w);
}

void FormView::place(const Control& c, QWidget* w) {
    QRect r(c.left(), c.top(), c.width(), c.height());
    // A docked control fills its parent's top edge, however wide the parent is now.
    if (c.dockedTop() && w->parentWidget())
        r = QRect(0, 0, w->parentWidget()->width(), c.height());
    if (w->geometry() != r)
        w->setGeometry(r);
}

// Fits the docked controls to the new width of their host, which is the view, a parent control's
// widget or a scroll box's content.
void FormView::placeDockedIn(const QObject* host) {
    for (const auto& c : form_.controls()) {
        if (!c->dockedTop())
            continue;
        QWidget* w = widgetOf(*c);
        if (w && w->parentWidget() == host)
            place(*c, w);
    }
}

void FormView::fitScrollContent(const Control& box) {
    auto* scroll = qobject_cast<QScrollArea*>(widgetOf(box));
    if (!scroll)
        return;
    // Starts at the box's own size and grows to the furthest right and bottom edges of the visible
    // children: a box of 300 by 200 with a child of 100 by 30 at left 10, top 250 gives 300 by
    // 280.
    QSize size(box.width(), box.height());
    for (const Control* child : box.children()) {
        if (child->visible())
            size = size.expandedTo(
                QSize(child->left() + child->width(), child->top() + child->height()));
    }
    if (scroll->widget()->size() != size)
        scroll->widget()->resize(size);
}

void FormView::paint(const Control& c, QWidget* w) {
    // Starts from the application's font, not the widget's present one, so a size of 0 in the
    // model brings the default size back.
    QFont font = QApplication::font(w);
    if (c.font().size > 0)
        font.setPixelSize(c.font().size);
    font.setBold(c.font().bold);
    if (w->font() != font)
        w->setFont(font);

    QPalette p = w->palette();
    const QColor text = qcolor(c.font().color);
    const QColor back = qcolor(c.color());
    // Disabled controls keep the style's grey text.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(group, role, text);
    }
    bool filled = false;
    switch (c.kind()) {
        case ControlKind::Edit:
        case ControlKind::DatePicker:
        case ControlKind::Grid:
            p.setColor(QPalette::Base, back);
            break;
        case ControlKind::ComboBox:
            p.setColor(QPalette::Base, back);
            p.setColor(QPalette::Button, back);
            break;
        case ControlKind::Panel:
        case ControlKind::GroupBox:
        case ControlKind::ScrollBox:
            p.setColor(QPalette::Window, back);
            filled = true;
            break;
        case ControlKind::Label:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            // Transparent over their parent unless given a colour other than the default.
            filled = c.color() != toolkit::kWhite;
            if (filled)
                p.setColor(QPalette::Window, back);
            break;
        case ControlKind::Button:
        case ControlKind::ProgressBar:
        case ControlKind::Chart:
            break;
    }
    if (p != w->palette())
        w->setPalette(p);
    // Set on every pass, so a label given back its default colour becomes transparent again even
    // though its palette keeps the old one.
    w->setAutoFillBackground(filled);
}

void FormView::syncFocus(const Control& c, QWidget* w) {
    QWidget* window = w->window();
    QWidget* now = window->focusWidget();
    // A grid's cell editor holds the focus for the grid.
    const bool holds = now == w || (now && c.kind() == ControlKind::Grid && w->isAncestorOf(now));
    // A control whose widget is not shown (it or a parent is hidden) draws no focus frame.
    if (c.focused() && w->isVisibleTo(this)) {
        // The focus is also asked for when the widget is the window's focus widget but lacks the
        // real keyboard focus. A grid editor that has the keyboard is left undisturbed.
        if (!holds || !now->hasFocus())
            w->setFocus(Qt::OtherFocusReason);
        framed_ = &c;
        // 3 pixels on each side, 2 for the line and 1 of gap: a control of 100 by 20 at (10, 10)
        // gets a frame of 106 by 26 at (7, 7).
        const int m = FocusFrame::kWidth + 1;
        const QRect r(w->mapTo(this, QPoint(0, 0)), w->size());
        focusFrame_->setGeometry(r.adjusted(-m, -m, m, m));
        focusFrame_->show();
        focusFrame_->raise();
    } else {
        if (holds) {
            // Keys go on reaching the form while no control has the focus.
            setFocus(Qt::OtherFocusReason);
        }
        // Only the framed control, or a form with no focused control, hides the frame. Otherwise
        // syncing any unfocused control, such as the one just left, would take it from the newly
        // focused one.
        if (framed_ == &c || (framed_ && !form_.focused())) {
            framed_ = nullptr;
            focusFrame_->hide();
        }
    }
}

void FormView::selectionFromWidget(Control& c) {
    auto* edit = static_cast<QLineEdit*>(widgetOf(c));
    // The selection of a box without the focus lives in the model only, and its widget must not
    // overwrite it.
    if (!c.focused())
        return;
    const QString text = edit->text();
    if (edit->hasSelectedText()) {
        const int start = edit->selectionStart();
        const int first = charactersIn(text, start);
        c.select(first, charactersIn(text, start + edit->selectionLength()) - first);
    } else {
        c.select(charactersIn(text, edit->cursorPosition()), 0);
    }
}

void FormView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeDockedIn(this);
}

// Runs one piece of user input and then the after-event hook, if set. Input reaches the model
// through here, so the hook sees the form after the handlers have finished; an exception skips it.
void FormView::userEvent(const std::function<void()>& event) {
    event();
    if (afterEvent_)
        afterEvent_();
}

// Returning true keeps the event from the widget. A widget outside the maps gives a null control,
// and its mouse events pass through untouched.
bool FormView::eventFilter(QObject* watched, QEvent* event) {
    auto it = controls_.find(watched);
    Control* c = it == controls_.end() ? nullptr : it->second;
    // The view itself and its window receive the keys while no control has the focus.
    const bool isRoot = watched == this || watched == window();
    switch (event->type()) {
        case QEvent::KeyPress:
            if (c || isRoot)
                return keyPress(watched, c, *static_cast<QKeyEvent*>(event));
            break;
        case QEvent::ShortcutOverride:
            // Every key is the form's: no shortcut of the host takes it away.
            if (c || isRoot) {
                // Accepting the override makes Qt deliver the key as an ordinary key press, which
                // then arrives in the case above.
                event->accept();
                return true;
            }
            break;
        case QEvent::InputMethod:
            // Composed characters (dead keys) are typed through the model as well.
            if (c) {
                // Only the finished text is typed. The event is swallowed even while a composition
                // is still open, so the line edit never inserts anything itself.
                const QString typed = static_cast<QInputMethodEvent*>(event)->commitString();
                if (!typed.isEmpty())
                    userEvent([&] { input_.type(typed.toStdString()); });
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
        // Qt sends a double click in place of the second press, so it is handled as one; otherwise
        // a quick second click would lose its press.
        case QEvent::MouseButtonDblClick:
            if (c)
                return mousePress(*c, static_cast<QWidget*>(watched),
                                  *static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseButtonRelease:
            if (c)
                return mouseRelease(*c, static_cast<QWidget*>(watched),
                                    *static_cast<QMouseEvent*>(event));
            break;
        case QEvent::Resize:
            placeDockedIn(watched);
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

bool FormView::keyPress(QObject* receiver, Control* c, const QKeyEvent& e) {
    const KeyStroke k = translateKey(e);
    if (k.key == 0)
        return true;
    userEvent([&] { input_.pressKey(k.key, k.ch, k.shift); });
    // Asked after the model has handled the key: if that moved the focus elsewhere, the old widget
    // must not act on it too.
    const bool forWidget = c && c->focused() && receiver == widgetOf(*c) && isWidgetKey(*c, e);
    return !forWidget;
}

bool FormView::mousePress(Control& c, QWidget* w, const QMouseEvent& e) {
    if (!w->isEnabled())
        return true;
    if (isClickable(c)) {
        // The press is swallowed, so Qt would not draw the button down; the click itself waits for
        // the release.
        if (auto* button = qobject_cast<QAbstractButton*>(w);
            button && e.button() == Qt::LeftButton)
            button->setDown(true);
        return true;
    }
    if (e.button() != Qt::LeftButton)
        return isEditBox(c);  // no paste with the middle button
    userEvent([&] {
        // The focus moves before the handler runs, so onMouseDown comes after whatever leaving the
        // previous control sets off.
        input_.focus(c);
        if (c.onMouseDown)
            input_.mouseDown(c);
    });
    // The widget places the caret or opens its list; both come back to the model.
    return false;
}

bool FormView::mouseRelease(Control& c, QWidget* w, const QMouseEvent& e) {
    if (!w->isEnabled())
        return true;
    if (isClickable(c)) {
        // Raised before the click runs, so the button is not left drawn down during its handler,
        // and also when the release gives no click.
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setDown(false);
        // Qt sends the release to the widget that was pressed even if the pointer has left it;
        // this test lets the user cancel a click by dragging away.
        if (e.button() == Qt::LeftButton && w->rect().contains(e.position().toPoint()))
            userEvent([&] { input_.click(c); });
        return true;
    }
    if (e.button() == Qt::LeftButton && c.onMouseUp)
        userEvent([&] { input_.mouseUp(c); });
    return false;
}

}  // namespace pravec::gui
