#pragma once
// Dialogs answered from a script, with a record of everything shown. Tests queue the answers;
// a message box with no queued answer gets its default button.

#include <deque>
#include <functional>
#include <iosfwd>
#include <vector>

#include "toolkit/dialogs.h"

namespace pravec::toolkit {

enum class DialogKind { Message, InputBox, OpenFile, Modal, Menu };

struct ShownDialog {
    DialogKind kind;
    MessageType type = MessageType::Information;  // messages only
    std::string text;  // message text, prompt, form name, or a menu's items one a line
    std::string title;
    Button defaultButton = Button::Ok;  // messages only
};

class ScriptedDialogs : public Dialogs {
  public:
    using ModalScript = std::function<ModalResult(Form&)>;

    Button message(const std::string& text, MessageType type, Buttons buttons,
                   const std::string& title, Button defaultButton) override;
    std::optional<std::string> inputBox(const std::string& title, const std::string& prompt,
                                        const std::string& value) override;
    std::optional<std::filesystem::path> openFile(const std::string& title,
                                                  const std::string& filter,
                                                  const std::filesystem::path& folder) override;
    ModalResult showModal(Form& form) override;
    std::optional<std::size_t> popupMenu(const std::vector<std::string>& items,
                                         const Control& below) override;

    // Queued answers, used in order by the dialogs of their kind.
    void answer(Button b) { buttons_.push_back(b); }
    void answerInput(std::optional<std::string> value) { inputs_.push_back(std::move(value)); }
    void answerFile(std::optional<std::filesystem::path> p) { files_.push_back(std::move(p)); }
    // What a modal form does while it is shown: change its controls, return its result.
    void answerModal(ModalScript script) { modals_.push_back(std::move(script)); }
    // Drops the answers of message boxes not used yet.
    void forgetButtonAnswers() { buttons_.clear(); }
    // The menu item chosen (nullopt: the menu is dismissed, as it is without an answer).
    void answerMenu(std::optional<std::size_t> item) { menus_.push_back(item); }

    const std::vector<ShownDialog>& shown() const { return shown_; }
    // The texts of the message boxes shown, in order.
    std::vector<std::string> messages() const;
    void clear() { shown_.clear(); }

  protected:
    void record(ShownDialog d) { shown_.push_back(std::move(d)); }

  private:
    std::deque<Button> buttons_;
    std::deque<std::optional<std::string>> inputs_;
    std::deque<std::optional<std::filesystem::path>> files_;
    std::deque<ModalScript> modals_;
    std::deque<std::optional<std::size_t>> menus_;
    std::vector<ShownDialog> shown_;
};

// Scripted dialogs that also print every dialog to a stream (standard error by default), for the
// command-line tools.
class ConsoleDialogs : public ScriptedDialogs {
  public:
    explicit ConsoleDialogs(std::ostream& out);
    ConsoleDialogs();

    Button message(const std::string& text, MessageType type, Buttons buttons,
                   const std::string& title, Button defaultButton) override;
    std::optional<std::string> inputBox(const std::string& title, const std::string& prompt,
                                        const std::string& value) override;
    std::optional<std::filesystem::path> openFile(const std::string& title,
                                                  const std::string& filter,
                                                  const std::filesystem::path& folder) override;
    ModalResult showModal(Form& form) override;
    std::optional<std::size_t> popupMenu(const std::vector<std::string>& items,
                                         const Control& below) override;

  private:
    std::ostream& out_;
};

}  // namespace pravec::toolkit
