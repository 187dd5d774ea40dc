#pragma once
// Every dialog the program shows goes through this interface: message boxes, questions, the
// input box, the open-file dialog and modal forms. Qt shows them for real, the scripted
// implementation answers from a queue and records what was shown (tests), the console one
// prints to standard error (headless tools).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/control.h"

namespace pravec::toolkit {

class Form;

enum class MessageType { Information, Warning, Error, Confirmation };

enum class Button : std::uint8_t { Ok = 1, Cancel = 2, Yes = 4, No = 8 };

// A set of buttons.
enum class Buttons : std::uint8_t {
    Ok = 1,
    OkCancel = 1 | 2,
    YesNo = 4 | 8,
    YesNoCancel = 4 | 8 | 2,
};
inline constexpr bool contains(Buttons set, Button b) {
    return (std::uint8_t(set) & std::uint8_t(b)) != 0;
}

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A message box; returns the button pressed. `defaultButton` is the one that Enter presses
    // (the answer when nobody chose); a question whose Yes writes, removes or restores anything
    // defaults to No. Esc and closing the box answer Cancel, or No, or the only button there is.
    virtual Button message(const std::string& text, MessageType type, Buttons buttons,
                           const std::string& title, Button defaultButton) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<std::string> inputBox(const std::string& title, const std::string& prompt,
                                                const std::string& value) = 0;
    // An open-file dialog; `filter` is "Description|*.ext;*.ext2" pairs separated by '|'.
    virtual std::optional<std::filesystem::path> openFile(const std::string& title,
                                                          const std::string& filter,
                                                          const std::filesystem::path& folder) = 0;
    // Shows the form modally until its modal result is set or it is closed.
    virtual ModalResult showModal(Form& form) = 0;
    // Drops a pop-up menu of these items down under `below` (its top-left corner at the control's
    // bottom-left corner) and returns the index of the item chosen; nullopt when it was dismissed.
    virtual std::optional<std::size_t> popupMenu(const std::vector<std::string>& items,
                                                 const Control& below) = 0;

    // Shorthands.
    void information(const std::string& text, const std::string& title = {}) {
        message(text, MessageType::Information, Buttons::Ok, title, Button::Ok);
    }
    void error(const std::string& text, const std::string& title = {}) {
        message(text, MessageType::Error, Buttons::Ok, title, Button::Ok);
    }
    // A Yes/No question that changes something on Yes: No is its default.
    bool confirm(const std::string& text, const std::string& title = {}) {
        return message(text, MessageType::Confirmation, Buttons::YesNo, title, Button::No) ==
               Button::Yes;
    }
};

// The answer of Esc or of closing a box: Cancel, else No, else the only button there is.
Button escapeAnswer(Buttons buttons);

}  // namespace pravec::toolkit
