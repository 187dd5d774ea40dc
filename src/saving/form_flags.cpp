/*
 * Builds the flags dialog in code, fills it from a FlagSet and reads one back. The constructor
 * lays out six number boxes, the letter list and a button panel, and ties their keys to the
 * handlers below. A caller fills the boxes with show(), runs the form modally and calls values()
 * if the result is Ok; nothing is stored here. The letter list's order is shared knowledge: its
 * first item is the empty one, and values() depends on that.
 */
#include "saving/form_flags.h"

#include <vector>

#include "pricing/sheet.h"

namespace pravec::saving {

using toolkit::Control;
using toolkit::ControlKind;

namespace {
constexpr int kWidth = 230;
constexpr int kRowHeight = 28;
constexpr int kPanelHeight = 44;
}  // namespace

TFormFlags::TFormFlags(toolkit::Application& app)
    : form_(std::make_unique<toolkit::Form>(app, "FormFlags")) {
    toolkit::Form& f = *form_;
    f.setCaption("Flags");
    f.setDialogFrame(true);
    // Six flags and the letter make 7 rows, so the height is 14 + 7 * 28 + 8 + 44 = 262 and the
    // button panel starts at 218.
    const int rows = static_cast<int>(eFlag_.size()) + 1;
    f.setGeometry({0, 0, kWidth, 14 + rows * kRowHeight + 8 + kPanelHeight});

    std::vector<Control*> order;
    for (std::size_t i = 0; i < eFlag_.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const int top = 14 + static_cast<int>(i) * kRowHeight;
        Control& caption = f.add("capFlag" + n, ControlKind::Label);
        caption.setCaption("Flag " + n);
        caption.setGeometry({20, top + 3, 70, 16});
        Control& box = f.add("eFlag" + n, ControlKind::Edit);
        box.setGeometry({100, top, 60, 22});
        box.setMaxLength(3);
        box.setUpperCase(true);
        // The handler captures `this`, so a TFormFlags must not be moved once it is built.
        box.onKeyPress = [this](Control& sender, char32_t& key) { eFlagKeyPress(sender, key); };
        eFlag_[i] = &box;
        order.push_back(&box);
    }
    const int abcTop = 14 + static_cast<int>(eFlag_.size()) * kRowHeight;
    Control& abcCaption = f.add("capFlagAbc", ControlKind::Label);
    abcCaption.setCaption("Flag ABC");
    abcCaption.setGeometry({20, abcTop + 3, 70, 16});
    eFlagAbc_ = &f.add("eFlagAbc", ControlKind::ComboBox);
    eFlagAbc_->setGeometry({100, abcTop, 60, 22});
    // The empty item takes index 0, which puts "A" at 1 and "Z" at 26.
    std::vector<std::string> letters{""};
    for (char c = 'A'; c <= 'Z'; ++c)
        letters.emplace_back(1, c);
    eFlagAbc_->setItems(std::move(letters));
    eFlagAbc_->onKeyPress = [this](Control& sender, char32_t& key) {
        eFlagAbcKeyPress(sender, key);
    };
    order.push_back(eFlagAbc_);

    const int panelTop = f.height() - kPanelHeight;
    Control& panel = f.add("Panel1", ControlKind::Panel);
    panel.setGeometry({0, panelTop, kWidth, kPanelHeight});
    panel.setColor(toolkit::kButtonFace);
    auto button = [&](const char* name, const char* caption, int left, toolkit::ModalResult r) {
        Control& b = f.add(name, ControlKind::Button, &panel);
        b.setCaption(caption);
        b.setGeometry({left, 8, 90, 28});
        b.setColor(toolkit::kButtonFace);
        b.setModalResult(r);
        // Captures the form pointer and the result by value, because the handler runs long after
        // this lambda's own variables are gone. The form owns the button, so the pointer is valid
        // while the handler can run.
        b.onKeyPress = [form = form_.get(), r](Control&, char32_t& key) {
            if (key == toolkit::chars::Enter)
                form->setModalResult(r);
        };
        return &b;
    };
    button("btOk", "Ok", 18, toolkit::ModalResult::Ok);
    button("Button2", "Cancelar", 122, toolkit::ModalResult::Cancel);
    // The panel comes last in the tab order, so Enter on the letter list leads to the buttons.
    order.push_back(&panel);
    toolkit::Form::setTabOrder(order);

    f.onShow = [this](toolkit::Form&) { eFlag_[0]->setFocus(); };
    // Esc closes the dialog as "Cancelar" does.
    f.onKeyDown = [form = form_.get()](Control*, int& key, toolkit::Shift) {
        if (key == toolkit::keys::Escape) {
            form->setModalResult(toolkit::ModalResult::Cancel);
            key = 0;
        }
    };
}

void TFormFlags::show(const FlagSet& values) {
    for (std::size_t i = 0; i < eFlag_.size(); ++i)
        eFlag_[i]->setText(std::to_string(values.flags[i]));
    // -1 selects nothing and stays when the stored letter is not in the list; an empty letter
    // finds item 0, and "C" finds item 3.
    int item = -1;
    const auto& items = eFlagAbc_->items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == values.abc)
            item = static_cast<int>(i);
    }
    eFlagAbc_->setItemIndex(item);
}

FlagSet TFormFlags::values() const {
    FlagSet v;
    for (std::size_t i = 0; i < eFlag_.size(); ++i)
        v.flags[i] = pricing::positiveCode(eFlag_[i]->text());
    // Both index 0 (the empty item) and -1 (no selection) leave the letter empty.
    if (eFlagAbc_->itemIndex() > 0)
        v.abc = eFlagAbc_->text();
    return v;
}

void TFormFlags::eFlagKeyPress(Control& sender, char32_t& key) {
    // Handled before the digit test, which would otherwise set Enter to 0.
    if (key == toolkit::chars::Enter) {
        form_->focusNext(&sender, true);
        return;
    }
    const bool digit = key >= U'0' && key <= U'9';
    if (!digit && key != toolkit::chars::Backspace)
        key = 0;
}

// Keys other than Enter are left as they are, so the list can handle them itself.
void TFormFlags::eFlagAbcKeyPress(Control& sender, char32_t& key) {
    if (key == toolkit::chars::Enter)
        form_->focusNext(&sender, true);
}

}  // namespace pravec::saving
