/*
 * Keeps the state of a form's controls and tells the form when it changes. Most setters compare
 * first, return when nothing differs, and otherwise store the value and call changed(), which
 * notifies the owning form. Change and click handlers run after that, so they see the finished
 * state. An edit box's text may lag behind its number: text() writes it on demand, so text_ is
 * read directly only where no number is pending.
 */
#include "toolkit/control.h"

#include <algorithm>

#include "platform/error.h"
#include "toolkit/chart.h"
#include "toolkit/form.h"
#include "toolkit/grid.h"
#include "toolkit/utf8.h"

namespace pravec::toolkit {

Control::Control(Form& form, Control* parent, std::string name, ControlKind kind)
    : form_(form), parent_(parent), name_(std::move(name)), kind_(kind) {
    // These kinds start outside the tab order; setTabStop() can still put one in.
    if (kind == ControlKind::Label || kind == ControlKind::Panel || kind == ControlKind::GroupBox ||
        kind == ControlKind::ScrollBox) {
        tabStop_ = false;
    }
    if (kind == ControlKind::Grid)
        grid_ = std::make_unique<Grid>(*this);
    if (kind == ControlKind::Chart) {
        chart_ = std::make_unique<ChartData>();
        tabStop_ = false;
    }
}

// Defined here because the header only forward-declares Grid and ChartData, and unique_ptr needs
// the complete types to delete them.
Control::~Control() = default;

Grid& Control::grid() const {
    if (!grid_)
        throw Error(name_ + " não é uma grade");
    return *grid_;
}

const ChartData& Control::chart() const {
    if (!chart_)
        throw Error(name_ + " não é um gráfico");
    return *chart_;
}

void Control::setChart(ChartData data) {
    if (!chart_)
        throw Error(name_ + " não é um gráfico");
    *chart_ = std::move(data);
    changed();
}

void Control::changed() {
    form_.notify(*this);
}

// Const, as text() calls it from a read; it can store the result because text_ and textPending_
// are mutable.
void Control::writeNumber() const {
    text_ = numberFormat_.write(number_, numberFormat_.decimals, numberFormat_.grouped);
    textPending_ = false;
}

void Control::clampSelection() {
    // With no selection there is nothing to clamp, and skipping text() here leaves a pending
    // number unformatted. Otherwise a selection at 4 of length 3 becomes 2 and 0 when the new text
    // has 2 characters.
    if (selStart_ != 0 || selLength_ != 0) {
        const int length = static_cast<int>(utf8Length(text()));
        selStart_ = std::min(selStart_, length);
        selLength_ = std::min(selLength_, length - selStart_);
    }
}

void Control::setText(std::string text) {
    // Reading through text() also writes a pending number, so textPending_ is already false when
    // text_ is replaced below. An equal text leaves showsNumber_ as it was.
    if (text == this->text())
        return;
    text_ = std::move(text);
    showsNumber_ = false;
    clampSelection();
    changed();
    if (onChange)
        onChange(*this);
}

void Control::setNumber(double number, const NumberFormat& format) {
    if (showsNumber_ && number == number_ && format == numberFormat_)
        return;
    const bool wasNumber = showsNumber_;
    showsNumber_ = true;
    number_ = number;
    numberFormat_ = format;
    // From number to number the texts are not compared: a different number or format counts as a
    // change, which relies on the caller's rounding. The formatting waits for the next read.
    if (wasNumber) {
        textPending_ = true;
    } else {
        // Another's text: whether it changes is a matter of the texts.
        std::string text = format.write(number, format.decimals, format.grouped);
        // The box counts as showing a number from now on, but since its visible text is the same,
        // neither the form nor the change handler is told.
        if (text == text_)
            return;
        text_ = std::move(text);
    }
    clampSelection();
    changed();
    if (onChange)
        onChange(*this);
}

void Control::setCaption(std::string caption) {
    if (caption == caption_)
        return;
    caption_ = std::move(caption);
    changed();
}

void Control::setEnabled(bool on) {
    if (on == enabled_)
        return;
    enabled_ = on;
    // The flag is already off when the focus is given up, so canFocus() is false for this control
    // during the move.
    if (!on && focused())
        form_.setFocus(nullptr);
    changed();
}

void Control::setVisible(bool on) {
    if (on == visible_)
        return;
    visible_ = on;
    if (!on && focused())
        form_.setFocus(nullptr);
    changed();
}

void Control::setReadOnly(bool on) {
    if (on == readOnly_)
        return;
    readOnly_ = on;
    changed();
}

void Control::setTabStop(bool on) {
    if (on == tabStop_)
        return;
    tabStop_ = on;
    changed();
}

void Control::setTabOrder(int order) {
    tabOrder_ = order;
}

void Control::setColor(Color c) {
    if (c == color_)
        return;
    color_ = c;
    changed();
}

void Control::setFont(const Font& f) {
    if (f == font_)
        return;
    font_ = f;
    changed();
}

void Control::setFontColor(Color c) {
    Font f = font_;
    f.color = c;
    setFont(f);
}

void Control::setAlignment(Alignment a) {
    if (a == alignment_)
        return;
    alignment_ = a;
    changed();
}

void Control::setGeometry(const Rect& r) {
    if (r == geometry_)
        return;
    geometry_ = r;
    changed();
}

void Control::setLeft(int left) {
    setGeometry({left, geometry_.top, geometry_.width, geometry_.height});
}

void Control::setTop(int top) {
    setGeometry({geometry_.left, top, geometry_.width, geometry_.height});
}

void Control::setDockedTop(bool on) {
    if (on == dockedTop_)
        return;
    dockedTop_ = on;
    changed();
}

void Control::setChecked(bool on) {
    if (on == checked_)
        return;
    checked_ = on;
    // The others are cleared directly, not through setChecked(), so their click handlers stay
    // silent. This happens before this button's own click handler, which therefore finds just one
    // checked in the group. Buttons without a parent form a group among the form's top-level
    // controls.
    if (on && kind_ == ControlKind::RadioButton) {
        const auto& siblings = parent_ ? parent_->children_ : form_.topLevel();
        for (Control* other : siblings) {
            if (other != this && other->kind_ == ControlKind::RadioButton && other->checked_) {
                other->checked_ = false;
                other->changed();
            }
        }
    }
    changed();
    // A radio button is clicked when it becomes checked, a check box on every change.
    if (onClick && (on || kind_ == ControlKind::CheckBox))
        onClick(*this);
}

void Control::setItems(std::vector<std::string> items) {
    items_ = std::move(items);
    // The index is kept if the new list still reaches it, and the text is then taken from the new
    // item there. With index 2 and a new list of two items, it falls to -1 and the text becomes
    // empty.
    if (itemIndex_ >= static_cast<int>(items_.size()))
        itemIndex_ = -1;
    text_ = itemIndex_ >= 0 ? items_[itemIndex_] : std::string();
    textPending_ = showsNumber_ = false;
    changed();
}

void Control::setItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size()))
        index = -1;
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    text_ = index >= 0 ? items_[index] : std::string();
    // The chosen item replaces any number, so a pending one must be dropped or the next text()
    // would overwrite the item.
    textPending_ = showsNumber_ = false;
    changed();
}

void Control::select(int start, int length) {
    const int size = static_cast<int>(utf8Length(text()));
    // The start is clamped first, since the room left for the length depends on it: select(3, 10)
    // on a text of 5 gives start 3 and length 2.
    selStart_ = std::clamp(start, 0, size);
    selLength_ = std::clamp(length, 0, size - selStart_);
    changed();
}

void Control::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    // std::clamp needs its lower bound not above the upper one, so an inverted range collapses
    // onto the minimum: setRange(5, 2) gives 5 to 5, with the position at 5.
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
    changed();
}

void Control::setPosition(int position) {
    position_ = std::clamp(position, minimum_, maximum_);
    changed();
}

void Control::selectAll() {
    select(0, static_cast<int>(utf8Length(text())));
}

bool Control::canFocus() const {
    switch (kind_) {
        case ControlKind::Label:
        case ControlKind::Panel:
        case ControlKind::GroupBox:
        case ControlKind::ScrollBox:
        case ControlKind::ProgressBar:
        case ControlKind::Chart:
            return false;
        default:
            break;
    }
    // The walk starts at the control itself and goes up to the top level, so one hidden or
    // disabled ancestor is enough to refuse the focus.
    for (const Control* c = this; c; c = c->parent_) {
        if (!c->visible_ || !c->enabled_)
            return false;
    }
    return true;
}

bool Control::focused() const {
    return form_.focused() == this;
}

void Control::setFocus() {
    form_.setFocus(this);
}

void Control::repaint() {
    changed();
}

}  // namespace pravec::toolkit
