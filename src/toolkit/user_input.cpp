/*
 * Turns the acts of a user into events on a form and its controls. The public calls wrap their
 * work in run(), which hands it to the application; composite acts such as click() or typeInto()
 * are several such events in a row. A key goes from pressKey() to keyEvent(), where a handler, the
 * grid, Tab or Delete can end it, and what is left reaches press(), chooseByLetter() or
 * editKeyPress(). Keys follow the form's focus, so a control has to be focused before text is
 * typed into it.
 */
#include "toolkit/user_input.h"

#include "toolkit/application.h"
#include "toolkit/grid.h"
#include "toolkit/utf8.h"

namespace pravec::toolkit {

void UserInput::run(const std::function<void()>& event) {
    form_.application().dispatch(event, &form_);
}

// keyEvent() works on its own copies of key and character, so what a handler changes lasts for
// this one key press and does not reach the caller.
void UserInput::pressKey(int key, char32_t ch, Shift shift) {
    run([&] { form_.handleKey([&] { keyEvent(key, ch, shift); }); });
}

void UserInput::keyEvent(int key, char32_t ch, Shift shift) {
    Control* target = form_.focused();
    if (form_.onKeyDown)
        form_.onKeyDown(target, key, shift);
    // The form's handler ran first, so a key it set to 0 does not get to the control. A call with
    // key 0 from the start also ends below, even when it carries a character.
    if (key != 0 && target && target->onKeyDown)
        target->onKeyDown(*target, key, shift);
    // A key-down handler that sets the key to 0 drops the key and its character.
    if (key == 0)
        return;
    // A grid moves between its cells; a Tab beyond its last column leaves it.
    if (target && target->kind() == ControlKind::Grid && target->grid().moveByKey(key, shift))
        return;
    if (key == keys::Tab) {
        form_.focusNext(target, !has(shift, Shift::Shift));
        return;
    }
    // Delete is known by its key and ends here, so a key-press handler does not see it.
    if (key == keys::Delete && target) {
        editDelete(*target);
        return;
    }
    // The character goes to the control where the key was pressed, even when a key-down
    // handler has moved the focus away from it.
    if (ch == 0 || !target)
        return;
    if (target->onKeyPress)
        target->onKeyPress(*target, ch);
    // Tests the character as the key-press handler left it: a space changed to something else no
    // longer presses the button.
    if (ch == U' ' &&
        (target->kind() == ControlKind::Button || target->kind() == ControlKind::CheckBox ||
         target->kind() == ControlKind::RadioButton)) {
        // Space presses a button and ticks a box, as a click does.
        press(*target);
    } else if (target->kind() == ControlKind::ComboBox) {
        chooseByLetter(*target, ch);
    } else if (ch != 0) {
        editKeyPress(*target, ch);
    }
}

void UserInput::type(std::string_view text) {
    for (char32_t ch : decodeUtf8(text))
        pressKey(keyForChar(ch), ch);
}

void UserInput::pressTab(bool forward) {
    pressKey(keys::Tab, 0, forward ? Shift::None : Shift::Shift);
}

void UserInput::focus(Control& c) {
    run([&] {
        if (c.canFocus())
            form_.setFocus(&c);
    });
}

// The focus comes first because type() sends its keys to the focused control. With everything
// selected, the first character replaces the old text; an empty `text` types nothing and leaves
// the old text there, selected.
void UserInput::typeInto(Control& c, std::string_view text) {
    focus(c);
    run([&] { c.selectAll(); });
    type(text);
}

void UserInput::paste(Control& c, std::string_view text) {
    run([&] {
        if (c.readOnly() || !c.enabled())
            return;
        // Cut as characters, before encoding, so no character is split: with a maximum of 5,
        // "coração" becomes "coraç" and the caret goes to 5.
        std::u32string pasted = decodeUtf8(text);
        if (c.maxLength() > 0 && pasted.size() > static_cast<std::size_t>(c.maxLength()))
            pasted.resize(static_cast<std::size_t>(c.maxLength()));
        if (c.upperCase()) {
            for (char32_t& ch : pasted)
                ch = toUpper(ch);
        }
        c.setText(encodeUtf8(pasted));
        c.select(static_cast<int>(pasted.size()), 0);
    });
}

void UserInput::mouseDown(Control& c) {
    run([&] {
        if (c.onMouseDown)
            c.onMouseDown(c);
    });
}

void UserInput::mouseUp(Control& c) {
    run([&] {
        if (c.onMouseUp)
            c.onMouseUp(c);
    });
}

void UserInput::click(Control& c) {
    if (!c.canFocus() && c.kind() != ControlKind::Label && c.kind() != ControlKind::GroupBox &&
        c.kind() != ControlKind::Panel) {
        return;
    }
    mouseDown(c);
    // The focus moves before the press, so the click handler already finds it on this control.
    // canFocus() is asked again because the mouse-down handler may have changed the answer.
    run([&] {
        if (c.canFocus())
            form_.setFocus(&c);
        press(c);
    });
    mouseUp(c);
}

void UserInput::press(Control& c) {
    switch (c.kind()) {
        case ControlKind::CheckBox:
            c.setChecked(!c.checked());
            break;
        case ControlKind::RadioButton:
            // A click does not untick a radio button. Only one that is already chosen gets its
            // onClick from here.
            if (!c.checked()) {
                c.setChecked(true);
            } else if (c.onClick) {
                c.onClick(c);
            }
            break;
        default:
            // The result is set before onClick runs, so a handler that sets another one has the
            // last word.
            if (c.modalResult() != ModalResult::None)
                form_.setModalResult(c.modalResult());
            if (c.onClick)
                c.onClick(c);
            break;
    }
}

void UserInput::choose(Control& c, int index) {
    run([&] {
        if (!c.canFocus())
            return;
        form_.setFocus(&c);
        chosen(c, index);
    });
}

void UserInput::chosen(Control& c, int index) {
    c.setItemIndex(index);
    if (c.onChange)
        c.onChange(c);
    if (c.onClick)
        c.onClick(c);
}

void UserInput::chooseByLetter(Control& c, char32_t ch) {
    // The next item after the chosen one that starts with the letter, from the top again after
    // the last; none leaves the choice as it is.
    const auto& items = c.items();
    const int count = static_cast<int>(items.size());
    for (int step = 1; step <= count; ++step) {
        // With 3 items and the last chosen, step 1 gives (2 + 1) % 3 = 0, the top again; with none
        // chosen it gives 0 too. The final step comes back to the chosen item, which raises no
        // events.
        const int i = ((c.itemIndex() < 0 ? -1 : c.itemIndex()) + step) % count;
        const std::u32string item = decodeUtf8(items[static_cast<std::size_t>(i)]);
        if (!item.empty() && toUpper(item.front()) == toUpper(ch)) {
            if (i != c.itemIndex())
                chosen(c, i);
            return;
        }
    }
}

void UserInput::choose(Control& c, std::string_view item) {
    const auto& items = c.items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == item) {
            choose(c, static_cast<int>(i));
            return;
        }
    }
}

namespace {

bool editable(const Control& c) {
    return (c.kind() == ControlKind::Edit || c.kind() == ControlKind::DatePicker) &&
           !c.readOnly() && c.enabled();
}

}  // namespace

void editDelete(Control& c) {
    if (!editable(c))
        return;
    std::u32string text = decodeUtf8(c.text());
    const auto start = static_cast<std::size_t>(c.selStart());
    const auto length = static_cast<std::size_t>(c.selLength());
    // With "abcd" and the caret at 1, no selection leaves "acd" and a selection of 2 leaves "ad".
    // At the end of the text nothing is erased; a start beyond the end would throw.
    text.erase(start, length == 0 ? 1 : length);
    c.setText(encodeUtf8(text));
    c.select(static_cast<int>(start), 0);
}

void editKeyPress(Control& c, char32_t ch) {
    if (!editable(c))
        return;
    if (ch != chars::Backspace && ch < 0x20)
        return;
    std::u32string text = decodeUtf8(c.text());
    auto start = static_cast<std::size_t>(c.selStart());
    auto length = static_cast<std::size_t>(c.selLength());
    if (ch == chars::Backspace) {
        // Without a selection, Backspace selects the character before the caret; at the start of
        // the text there is none and nothing goes.
        if (length == 0 && start > 0) {
            --start;
            length = 1;
        }
        text.erase(start, length);
    } else {
        // Counts what remains once the selection is replaced: a full box of 5 with 2 selected
        // holds 3 and still takes the character.
        if (c.maxLength() > 0 && text.size() - length >= static_cast<std::size_t>(c.maxLength()))
            return;
        text.replace(start, length, 1, c.upperCase() ? toUpper(ch) : ch);
        ++start;
    }
    c.setText(encodeUtf8(text));
    c.select(static_cast<int>(start), 0);
}

}  // namespace pravec::toolkit
