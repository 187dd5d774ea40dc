/*
 * Answers dialogs without a user. ScriptedDialogs records each request, then takes the next answer
 * from that dialog kind's queue, or a fixed default when the queue is empty. ConsoleDialogs prints
 * the dialog to a stream and leaves recording and answering to ScriptedDialogs, so both give the
 * same answers from the same script. Message boxes and menus are printed after the answer is
 * known, the other dialogs before it.
 */
#include <iostream>

#include "toolkit/form.h"
#include "toolkit/scripted_dialogs.h"

namespace pravec::toolkit {

// Picks the answer for a box dismissed without a choice, trying the least committing button first:
// Yes with No gives No, and adding Cancel gives Cancel. Yes is returned only when it is the sole
// button offered.
Button escapeAnswer(Buttons buttons) {
    for (Button b : {Button::Cancel, Button::No, Button::Ok, Button::Yes}) {
        if (contains(buttons, b))
            return b;
    }
    return Button::Ok;
}

Button ScriptedDialogs::message(const std::string& text, MessageType type, Buttons /*buttons*/,
                                const std::string& title, Button defaultButton) {
    record({DialogKind::Message, type, text, title, defaultButton});
    if (buttons_.empty())
        return defaultButton;
    const Button b = buttons_.front();
    buttons_.pop_front();
    return b;
}

std::optional<std::string> ScriptedDialogs::inputBox(const std::string& title,
                                                     const std::string& prompt,
                                                     const std::string& value) {
    record({DialogKind::InputBox, MessageType::Information, prompt, title});
    // Without a scripted answer the proposed value comes back, as if the user had accepted it
    // unchanged.
    if (inputs_.empty())
        return value;
    auto answer = std::move(inputs_.front());
    inputs_.pop_front();
    return answer;
}

std::optional<std::filesystem::path> ScriptedDialogs::openFile(const std::string& title,
                                                               const std::string& /*filter*/,
                                                               const std::filesystem::path&) {
    record({DialogKind::OpenFile, MessageType::Information, {}, title});
    // No file is chosen unless one was scripted, which the caller sees as an empty optional.
    if (files_.empty())
        return std::nullopt;
    auto answer = std::move(files_.front());
    files_.pop_front();
    return answer;
}

ModalResult ScriptedDialogs::showModal(Form& form) {
    record({DialogKind::Modal, MessageType::Information, form.name(), form.caption()});
    if (modals_.empty())
        return ModalResult::Cancel;
    // The script leaves the queue before it runs, so a modal form opened from inside it takes the
    // next script rather than the same one again.
    auto script = std::move(modals_.front());
    modals_.pop_front();
    // Clears a result left by an earlier showing, so the script starts with None; its return value
    // is then stored as the form's result.
    form.setModalResult(ModalResult::None);
    const ModalResult r = script(form);
    form.setModalResult(r);
    return r;
}

std::optional<std::size_t> ScriptedDialogs::popupMenu(const std::vector<std::string>& items,
                                                      const Control& below) {
    // The whole menu is recorded as one text with an item per line: items A and B become "A\nB".
    std::string lines;
    for (const std::string& item : items)
        lines += (lines.empty() ? "" : "\n") + item;
    record({DialogKind::Menu, MessageType::Information, lines, below.name()});
    if (menus_.empty())
        return std::nullopt;
    const auto answer = menus_.front();
    menus_.pop_front();
    // An index past the end counts as no choice, though it has been used up: 2 for a menu of two
    // items gives nullopt.
    return answer && *answer < items.size() ? answer : std::nullopt;
}

std::vector<std::string> ScriptedDialogs::messages() const {
    std::vector<std::string> out;
    for (const auto& d : shown_) {
        if (d.kind == DialogKind::Message)
            out.push_back(d.text);
    }
    return out;
}

// Streams cannot be copied, so out_ refers to the caller's stream, which must outlive this object.
ConsoleDialogs::ConsoleDialogs(std::ostream& out) : out_(out) {}

ConsoleDialogs::ConsoleDialogs() : ConsoleDialogs(std::cerr) {}

namespace {
const char* label(MessageType t) {
    switch (t) {
        case MessageType::Warning:
            return "Aviso";
        case MessageType::Error:
            return "Erro";
        case MessageType::Confirmation:
            return "Confirmação";
        case MessageType::Information:
            break;
    }
    return "Informação";
}

const char* label(Button b) {
    switch (b) {
        case Button::Yes:
            return "Sim";
        case Button::No:
            return "Não";
        case Button::Cancel:
            return "Cancelar";
        case Button::Ok:
            break;
    }
    return "OK";
}
}  // namespace

Button ConsoleDialogs::message(const std::string& text, MessageType type, Buttons buttons,
                               const std::string& title, Button defaultButton) {
    // Message texts break their lines with carriage returns, which a terminal would overwrite.
    std::string lines = text;
    for (char& c : lines) {
        if (c == '\r')
            c = '\n';
    }
    // The record gets the original text, carriage returns included; only the printed copy is
    // altered. The answer is fetched first because it is printed below the message.
    const Button answer = ScriptedDialogs::message(text, type, buttons, title, defaultButton);
    out_ << '[' << label(type) << (title.empty() ? "" : ": ") << title << "] " << lines;
    // A box with a choice tells which answer it got.
    if (buttons != Buttons::Ok)
        out_ << "\n  -> " << label(answer);
    out_ << '\n';
    return answer;
}

std::optional<std::string> ConsoleDialogs::inputBox(const std::string& title,
                                                    const std::string& prompt,
                                                    const std::string& value) {
    // The value printed is the proposed one; a scripted answer is returned without being shown.
    out_ << '[' << title << "] " << prompt << ' ' << value << '\n';
    return ScriptedDialogs::inputBox(title, prompt, value);
}

std::optional<std::filesystem::path> ConsoleDialogs::openFile(const std::string& title,
                                                              const std::string& filter,
                                                              const std::filesystem::path& folder) {
    out_ << '[' << title << "] " << folder.string() << '\n';
    return ScriptedDialogs::openFile(title, filter, folder);
}

ModalResult ConsoleDialogs::showModal(Form& form) {
    // Printed before the script runs, so that output from dialogs opened by the form follows its
    // caption.
    out_ << '[' << form.caption() << "]\n";
    return ScriptedDialogs::showModal(form);
}

std::optional<std::size_t> ConsoleDialogs::popupMenu(const std::vector<std::string>& items,
                                                     const Control& below) {
    const auto answer = ScriptedDialogs::popupMenu(items, below);
    out_ << '[' << below.caption() << "] ";
    for (std::size_t i = 0; i < items.size(); ++i)
        out_ << (i ? " | " : "") << items[i];
    // The index can be used unchecked because ScriptedDialogs::popupMenu has already turned one
    // out of range into no answer. Items A and B with answer 1 print "A | B" and then "-> B" on
    // the next line.
    out_ << "\n  -> " << (answer ? items[*answer] : std::string("(nenhum)")) << '\n';
    return answer;
}

}  // namespace pravec::toolkit
