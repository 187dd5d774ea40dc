#pragma once
// What a user does to a form: typing, keys, clicks, choosing, moving the focus. The renderer,
// the tests and the command-line drivers all act through this one class, so every user event
// follows the same order of events and runs through Application::dispatch().

#include <string_view>

#include "toolkit/form.h"

namespace pravec::toolkit {

class UserInput {
  public:
    explicit UserInput(Form& form) : form_(form) {}

    // A key with the character it types (0 for none): the form's key down, the focused
    // control's key down, its key press (which may change or drop the character), the control's
    // own handling of the character (an edit box inserts or deletes), then what the handlers put
    // off until the key is done (Form::afterKey: a focus move).
    void pressKey(int key, char32_t ch = 0, Shift shift = Shift::None);
    // Types each character of UTF-8 text as its key.
    void type(std::string_view text);
    void pressEnter() { pressKey(keys::Enter, chars::Enter); }
    void pressBackspace() { pressKey(keys::Backspace, chars::Backspace); }
    void pressEscape() { pressKey(keys::Escape, chars::Escape); }
    void pressTab(bool forward = true);

    // Moves the focus to a control, as a click or a tab does.
    void focus(Control& c);
    // Focuses the control (when it takes the focus), selects all of its text and types `text`.
    void typeInto(Control& c, std::string_view text);
    // Replaces the whole text at once, as a paste does (one change event), cut to the box's
    // maximum length and upper case when it asks for it.
    void paste(Control& c, std::string_view text);

    // Mouse down, focus (when the control takes it), click, mouse up.
    void click(Control& c);
    void mouseDown(Control& c);
    void mouseUp(Control& c);
    // Chooses an item of a drop-down list: change, then click.
    void choose(Control& c, int index);
    void choose(Control& c, std::string_view item);

    void activateForm() {
        run([this] { form_.activate(); });
    }
    // Another window (a message box, the host) took over.
    void deactivateForm() { form_.deactivate(); }
    void closeForm() {
        run([this] { form_.close(); });
    }

  private:
    void run(const std::function<void()>& event);
    // What a click or Space does to a button, check box or radio button.
    void press(Control& c);
    void keyEvent(int key, char32_t ch, Shift shift);
    // The choice of item `index` of a choice box, with its change and click.
    void chosen(Control& c, int index);
    // A letter typed into a choice box chooses the next item that starts with it.
    void chooseByLetter(Control& c, char32_t ch);
    Form& form_;
};

// What an edit box does with a typed character that reached it (within its maximum length, upper
// case when it asks for it).
void editKeyPress(Control& c, char32_t ch);
// What an edit box does with the Delete key: the selection, or the character after the caret.
void editDelete(Control& c);

}  // namespace pravec::toolkit
