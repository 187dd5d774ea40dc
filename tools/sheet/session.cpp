/*
 * Turns the command line into a list of steps and plays them on the main window. parseArguments()
 * settles what can be judged from the text alone, Session::check() then looks for the named
 * controls in the window, and Session::run() sends the input, stopping at the first step that
 * cannot be done. The key and answer tables are shared by the parser and the runner, so a name
 * accepted by the first is found again by the second.
 */
#include "tools/sheet/session.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <utility>

#include "data/stores.h"
#include "toolkit/keys.h"
#include "tools/common/console.h"

namespace pravec::tools {

namespace {

using toolkit::Control;
using toolkit::ControlKind;

// One key of --key: the name as typed, the key code, and the character sent along with it, which
// is 0 for F5, F6 and Tab.
struct NamedKey {
    const char* name;
    int key;
    char32_t ch;
};

constexpr std::array<NamedKey, 6> kKeys{{
    {"F5", toolkit::keys::F5, 0},
    {"F6", toolkit::keys::F6, 0},
    {"Esc", toolkit::keys::Escape, toolkit::chars::Escape},
    {"Enter", toolkit::keys::Enter, toolkit::chars::Enter},
    {"Backspace", toolkit::keys::Backspace, toolkit::chars::Backspace},
    {"Tab", toolkit::keys::Tab, 0},
}};

// The match is exact, so "esc" is not found. The result points into the constant table and stays
// valid; nullptr means an unknown name.
const NamedKey* findKey(const std::string& name) {
    for (const NamedKey& k : kKeys) {
        if (name == k.name)
            return &k;
    }
    return nullptr;
}

constexpr std::array<std::pair<const char*, toolkit::Button>, 4> kAnswers{{
    {"yes", toolkit::Button::Yes},
    {"no", toolkit::Button::No},
    {"ok", toolkit::Button::Ok},
    {"cancel", toolkit::Button::Cancel},
}};

// The options that take a value, as the next argument.
constexpr std::array<const char*, 9> kValued{"--folder", "--database", "--user",
                                             "--store",  "--code",     "--type",
                                             "--click",  "--key",      "--answer"};

}  // namespace

// The order of the tests decides which reason is given, and each leans on the ones before. "12a"
// and "" stop at the first, "000" at the second, "0123" at the third and "12345678", with 8
// digits, at the last. front() needs the non-empty string that the first test ensures, and
// "00000001" is refused for its zeros, not its length.
std::string codeRefusal(const std::string& code) {
    if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos)
        return "o código de produto tem só algarismos: \"" + code + "\" não é um código";
    if (code.find_first_not_of('0') == std::string::npos)
        return "o código 0 não é de produto nenhum";
    if (code.front() == '0')
        return "o código " + code + " começa por zero; escreva-o sem os zeros à esquerda";
    if (code.size() > 7)
        return "o código " + code + " é longo demais: um código de produto tem até 7 algarismos";
    return {};
}

// Reads from left to right and stops at the first refusal. A repeated --folder, --database or
// --user keeps its last value, while steps pile up in the order written: "--store VORTA --code 12"
// gives a Store step, then a Code step. --help does not end the loop, so a bad argument after it
// is still refused.
ParsedArguments parseArguments(const std::vector<std::string>& arguments) {
    ParsedArguments parsed;
    SheetOptions& o = parsed.options;
    // Returns a copy of the result with the reason set. Options read so far stay filled in, so a
    // caller has to look at refusal first.
    auto refuse = [&](std::string reason) {
        parsed.refusal = std::move(reason);
        return parsed;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--password-stdin") {
            o.passwordStdin = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--version") {
            o.version = true;
            continue;
        }
        if (arg == "--historico") {
            o.history = true;
            continue;
        }
        if (arg == "--lojas") {
            o.stores = true;
            continue;
        }
        if (std::find(kValued.begin(), kValued.end(), arg) == kValued.end()) {
            const std::string name = optionName(arg);
            // With no option name to show, only the position is given, counted from 1, so a stray
            // value is not echoed.
            if (name.empty())
                return refuse("argumento inesperado na posição " + std::to_string(i + 1));
            return refuse("argumento desconhecido " + name);
        }
        if (i + 1 >= arguments.size())
            return refuse(arg + " precisa de um valor");
        // Advancing i here consumes the value, so it is never examined as an option, even when it
        // begins with dashes.
        const std::string& value = arguments[++i];
        if (arg == "--folder") {
            o.folder = value;
        } else if (arg == "--database") {
            o.database = value;
        } else if (arg == "--user") {
            o.user = value;
        } else if (arg == "--store") {
            const auto& stores = data::kStores;
            if (std::none_of(stores.begin(), stores.end(),
                             [&](const auto& s) { return s.code == value; })) {
                return refuse("loja desconhecida " + value);
            }
            o.steps.push_back({Step::Kind::Store, value, {}});
        } else if (arg == "--code") {
            if (const std::string why = codeRefusal(value); !why.empty())
                return refuse(why);
            o.steps.push_back({Step::Kind::Code, value, {}});
        } else if (arg == "--type") {
            // Splits at the first '=' only: "eCodigo=a=b" types "a=b", and "eCodigo=" is accepted
            // with an empty text. An empty control name is refused.
            const auto eq = value.find('=');
            if (eq == std::string::npos || eq == 0)
                return refuse("--type toma CONTROLE=TEXTO");
            o.steps.push_back({Step::Kind::Type, value.substr(0, eq), value.substr(eq + 1)});
        } else if (arg == "--click") {
            o.steps.push_back({Step::Kind::Click, value, {}});
        } else if (arg == "--key") {
            if (findKey(value) == nullptr)
                return refuse("tecla desconhecida " + value +
                              " (F5, F6, Esc, Enter, Backspace ou Tab)");
            o.steps.push_back({Step::Kind::Key, value, {}});
        } else {
            // Only --answer gets this far. A new entry in kValued needs its own branch above, or
            // its value would be checked as an answer.
            if (std::none_of(kAnswers.begin(), kAnswers.end(),
                             [&](const auto& a) { return value == a.first; })) {
                return refuse("resposta desconhecida " + value + " (yes, no, ok ou cancel)");
            }
            o.steps.push_back({Step::Kind::Answer, value, {}});
        }
    }
    // Leaves before the installation check, so that --help or --version works with no folder,
    // database or user.
    if (o.help || o.version)
        return parsed;
    if (std::string why = tools::installationRefusal(o.folder, o.database, o.user); !why.empty())
        return refuse(std::move(why));
    return parsed;
}

// Keeps references to the window and the dialogs, so both must outlive the session.
Session::Session(mainwindow::TFormPrincipal& window, toolkit::ScriptedDialogs& dialogs)
    : window_(window), dialogs_(dialogs), input_(window.form()) {}

// Gives only the first missing control. main.cpp calls this before opening the installation, so a
// misspelt name ends the program before any step has touched the window.
std::string Session::check(const std::vector<Step>& steps) const {
    for (const Step& step : steps) {
        const bool control = step.kind == Step::Kind::Type || step.kind == Step::Kind::Click;
        if (control && window_.form().find(step.target) == nullptr)
            return "a janela não tem o controle " + step.target;
    }
    return {};
}

// Steps already done are not undone when a later one fails.
bool Session::run(const std::vector<Step>& steps, std::ostream& err) {
    for (const Step& step : steps) {
        if (!run(step, err))
            return false;
    }
    return true;
}

// Whether a control can take the focus is tested just before its own step, not in check(), because
// the steps before it may have changed that.
bool Session::run(const Step& step, std::ostream& err) {
    switch (step.kind) {
        case Step::Kind::Store:
            input_.choose(window_.sheet().eLojas(), step.target);
            return true;
        case Step::Kind::Code:
            input_.typeInto(window_.sheet().eCodigo(), step.target);
            input_.pressEnter();
            return true;
        case Step::Kind::Type: {
            Control& c = window_.form().control(step.target);
            if (!c.canFocus()) {
                err << "pravec-sheet: --type " << step.target
                    << ": o controle não recebe o foco agora (oculto ou desabilitado)\n";
                return false;
            }
            input_.typeInto(c, step.text);
            input_.pressEnter();
            return true;
        }
        case Step::Kind::Click: {
            Control& c = window_.form().control(step.target);
            // Labels, panels and group boxes are clicked without the focus test; other kinds must
            // be able to take the focus first.
            const bool container = c.kind() == ControlKind::Label ||
                                   c.kind() == ControlKind::Panel ||
                                   c.kind() == ControlKind::GroupBox;
            if (!container && !c.canFocus()) {
                err << "pravec-sheet: --click " << step.target
                    << ": o controle não pode ser clicado agora (oculto ou desabilitado)\n";
                return false;
            }
            input_.click(c);
            return true;
        }
        case Step::Kind::Key: {
            // Not tested for nullptr: parseArguments() has already refused unknown keys, and steps
            // built any other way must keep to the same names.
            const NamedKey* k = findKey(step.target);
            input_.pressKey(k->key, k->ch);
            return true;
        }
        case Step::Kind::Answer:
            // Only hands the answer over for a later dialog, so the --answer step has to come
            // before the step that brings the dialog up.
            for (const auto& [name, button] : kAnswers) {
                if (step.target == name)
                    dialogs_.answer(button);
            }
            return true;
    }
    return true;
}

}  // namespace pravec::tools
