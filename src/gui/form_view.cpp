#include "gui/form_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>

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

Qt::Alignment qalign(toolkit::Alignment a) {
    switch (a) {
        case toolkit::Alignment::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case toolkit::Alignment::Center:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case toolkit::Alignment::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Where a control's children go inside its widget.
QWidget* childHost(QWidget* w) {
    if (auto* scroll = qobject_cast<QScrollArea*>(w))
        return scroll->widget();
    return w;
}

}  // namespace

std::pair<int, char32_t> translateKey(int qtKey, const QString& text) {
    namespace keys = toolkit::keys;
    namespace chars = toolkit::chars;
    switch (qtKey) {
        case Qt::Key_Backspace:
            return {keys::Backspace, chars::Backspace};
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return {keys::Tab, 0};
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return {keys::Enter, chars::Enter};
        case Qt::Key_Escape:
            return {keys::Escape, chars::Escape};
        case Qt::Key_Left:
            return {keys::Left, 0};
        case Qt::Key_Right:
            return {keys::Right, 0};
        case Qt::Key_Up:
            return {keys::Up, 0};
        case Qt::Key_Down:
            return {keys::Down, 0};
        case Qt::Key_Home:
            return {keys::Home, 0};
        case Qt::Key_End:
            return {keys::End, 0};
        case Qt::Key_Delete:
            return {keys::Delete, 0};
        case Qt::Key_PageUp:
            return {keys::PageUp, 0};
        case Qt::Key_PageDown:
            return {keys::PageDown, 0};
        default:
            break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return {keys::F1 + (qtKey - Qt::Key_F1), 0};
    const std::u32string typed = text.toStdU32String();
    const char32_t ch = typed.empty() || typed[0] < 0x20 ? 0 : typed[0];
    if (ch == 0)
        return {0, 0};
    return {toolkit::keyForChar(ch), ch};
}

FormView::FormView(toolkit::Form& form, QWidget* parent)
    : QWidget(parent), form_(form), input_(form) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, qcolor(form.color()));
    setPalette(p);
    // Parents first: the controls are kept in the order they were added.
    for (const auto& c : form.controls()) {
        QWidget* parentWidget = this;
        if (c->parent())
            parentWidget = childHost(widgets_.at(c->parent()));
        QWidget* w = makeWidget(*c, parentWidget);
        widgets_.emplace(c.get(), w);
        controls_.emplace(w, c.get());
        w->installEventFilter(this);
        w->setFocusPolicy(c->canFocus() ? Qt::ClickFocus : Qt::NoFocus);
    }
    for (const auto& c : form.controls())
        sync(*c);
    form.setObserver([this](Control& c) { sync(c); });
}

FormView::~FormView() {
    form_.setObserver(nullptr);
}

QWidget* FormView::widgetOf(const Control& c) const {
    auto it = widgets_.find(&c);
    return it == widgets_.end() ? nullptr : it->second;
}

QWidget* FormView::makeWidget(Control& c, QWidget* parent) {
    switch (c.kind()) {
        case ControlKind::Label:
            return new QLabel(parent);
        case ControlKind::Edit:
        case ControlKind::DatePicker:
            return new QLineEdit(parent);
        case ControlKind::ComboBox: {
            auto* combo = new QComboBox(parent);
            connect(combo, qOverload<int>(&QComboBox::activated), this, [this, &c](int index) {
                if (!syncing_)
                    userEvent([&] { input_.choose(c, index); });
            });
            return combo;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(parent);
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(parent);
            radio->setAutoExclusive(false);  // the model decides
            return radio;
        }
        case ControlKind::Button:
            return new QPushButton(parent);
        case ControlKind::Panel: {
            auto* panel = new QLabel(parent);
            panel->setFrameShape(QFrame::StyledPanel);
            panel->setAutoFillBackground(true);
            return panel;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(parent);
        case ControlKind::ScrollBox: {
            auto* scroll = new QScrollArea(parent);
            scroll->setWidget(new QWidget);
            scroll->widget()->resize(c.width(), c.height());
            return scroll;
        }
        case ControlKind::Grid:
            return new QTableWidget(parent);
    }
    return new QWidget(parent);
}

void FormView::sync(Control& c) {
    QWidget* w = widgetOf(c);
    if (!w)
        return;
    syncing_ = true;
    const toolkit::Rect& r = c.geometry();
    if (c.dockedTop() && w->parentWidget()) {
        w->setGeometry(0, 0, w->parentWidget()->width(), r.height);
    } else {
        w->setGeometry(r.left, r.top, r.width, r.height);
    }
    w->setEnabled(c.enabled());
    w->setVisible(c.visible());
    QFont font = w->font();
    if (c.font().size > 0)
        font.setPixelSize(c.font().size);
    font.setBold(c.font().bold);
    w->setFont(font);
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, qcolor(c.font().color));
    p.setColor(QPalette::Text, qcolor(c.font().color));
    p.setColor(QPalette::ButtonText, qcolor(c.font().color));
    p.setColor(QPalette::Base, qcolor(c.color()));
    if (c.kind() == ControlKind::Panel)
        p.setColor(QPalette::Window, qcolor(c.color()));
    w->setPalette(p);

    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(qtext(c.caption()));
        label->setAlignment(qalign(c.alignment()));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->text() != qtext(c.text()))
            edit->setText(qtext(c.text()));
        edit->setReadOnly(c.readOnly());
        edit->setAlignment(qalign(c.alignment()));
        if (c.selLength() > 0) {
            edit->setSelection(c.selStart(), c.selLength());
        } else {
            edit->setCursorPosition(c.selStart());
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->count() != static_cast<int>(c.items().size())) {
            combo->clear();
            for (const auto& item : c.items())
                combo->addItem(qtext(item));
        }
        combo->setCurrentIndex(c.itemIndex());
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        box->setText(qtext(c.caption()));
        box->setChecked(c.checked());
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        radio->setText(qtext(c.caption()));
        radio->setChecked(c.checked());
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        button->setText(qtext(c.caption()));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(qtext(c.caption()));
    }
    if (c.focused() && !w->hasFocus() && isVisible())
        w->setFocus(Qt::OtherFocusReason);
    syncing_ = false;
}

void FormView::userEvent(const std::function<void()>& event) {
    event();
    if (afterEvent_)
        afterEvent_();
}

bool FormView::eventFilter(QObject* watched, QEvent* event) {
    auto it = controls_.find(watched);
    if (it == controls_.end())
        return QWidget::eventFilter(watched, event);
    Control& c = *it->second;
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            auto [code, ch] = translateKey(key->key(), key->text());
            if (code == 0)
                return true;
            toolkit::Shift shift = toolkit::Shift::None;
            if (key->modifiers() & Qt::ShiftModifier)
                shift = shift | toolkit::Shift::Shift;
            if (key->modifiers() & Qt::ControlModifier)
                shift = shift | toolkit::Shift::Ctrl;
            if (key->modifiers() & Qt::AltModifier)
                shift = shift | toolkit::Shift::Alt;
            if (key->key() == Qt::Key_Backtab)
                shift = shift | toolkit::Shift::Shift;
            userEvent([&] { input_.pressKey(code, ch, shift); });
            return true;
        }
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::FocusIn:
            if (!syncing_ && !c.focused())
                userEvent([&] { input_.focus(c); });
            return false;
        case QEvent::MouseButtonPress:
            switch (c.kind()) {
                case ControlKind::Button:
                case ControlKind::CheckBox:
                case ControlKind::RadioButton:
                case ControlKind::Label:
                    userEvent([&] { input_.click(c); });
                    return true;
                case ControlKind::Edit:
                case ControlKind::DatePicker:
                    if (!c.focused())
                        userEvent([&] { input_.focus(c); });
                    return false;
                default:
                    return false;
            }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return c.kind() == ControlKind::Button || c.kind() == ControlKind::CheckBox ||
                   c.kind() == ControlKind::RadioButton;
        default:
            return false;
    }
}

}  // namespace pravec::gui
