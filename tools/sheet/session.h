#pragma once
// The scriptable session of pravec-sheet: what a clerk does to the main window, written as
// command-line steps and run in their order through toolkit::UserInput, so that every key, click
// and choice goes through the same handlers as in the real window.
//
//   --store CODE        choose the store in eLojas (a click on the chooser's item)
//   --code N            type the product code into eCodigo and press Enter: the product loads
//   --type CONTROL=TEXT focus the control, type the text key by key, press Enter
//   --click CONTROL     a mouse down, click and mouse up on the control
//   --key KEY           F5, F6, Esc, Enter, Backspace or Tab on the focused control
//   --answer ANSWER     yes, no, ok or cancel: the answer of the next dialog shown from there on;
//                       a dialog with no answer waiting takes its default button

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/form_principal.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::tools {

struct Step {
    enum class Kind { Store, Code, Type, Click, Key, Answer };
    Kind kind;
    std::string target;  // store code, product code, control name, key or answer
    std::string text;    // what --type types
};

struct SheetOptions {
    std::optional<std::string> folder, database, user;
    bool passwordStdin = false;
    bool help = false, version = false;
    // After the steps: the history of the product on the sheet (--historico), the stores side by
    // side (--lojas).
    bool history = false;
    bool stores = false;
    std::vector<Step> steps;
};

// The command line, or the reason it is refused. A refused argument is named without any value
// it carries ("--password=..." is named "--password"), so that nothing secret is echoed.
struct ParsedArguments {
    SheetOptions options;
    std::string refusal;  // empty when accepted
};
ParsedArguments parseArguments(const std::vector<std::string>& arguments);

// Why a product code given on the command line is no code ("" when it is one): digits only,
// 1 to 9 999 999, written without leading zeros.
std::string codeRefusal(const std::string& code);

// Runs the steps on an open window. A step that cannot be done as a clerk could not do it (a
// control that cannot take the focus or be clicked) is reported on `err` and ends the session;
// run() then returns false.
class Session {
  public:
    Session(mainwindow::TFormPrincipal& window, toolkit::ScriptedDialogs& dialogs);

    // Why these steps cannot run on this window ("" when they can): a control it does not have.
    std::string check(const std::vector<Step>& steps) const;
    bool run(const std::vector<Step>& steps, std::ostream& err);

  private:
    bool run(const Step& step, std::ostream& err);

    mainwindow::TFormPrincipal& window_;
    toolkit::ScriptedDialogs& dialogs_;
    toolkit::UserInput input_;
};

}  // namespace pravec::tools
