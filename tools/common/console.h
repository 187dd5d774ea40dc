#pragma once
// What the command-line programs share: the end on SIGINT and SIGTERM, the password asked on the
// terminal or read from standard input (never an argument), the installation folder's head-store
// database, and JSON text.

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pravec::tools {

// SIGINT and SIGTERM are blocked in every thread (the database client's threads inherit the
// mask, so its own handlers never see them) and taken by one thread that ends the program at
// once (status 128 + the signal), giving the terminal its echo back at the password prompt.
// `program` names the program in the message it leaves. Call first thing in main().
void endOnSignals(const char* program);

// The password: asked on the terminal without echo, or the first line of standard input with
// `fromStdin`. nullopt, with the reason on standard error, when there is none to read.
std::optional<std::string> readPassword(const char* program, bool fromStdin);

// Overwrites the secret's characters before the text goes.
void forget(std::string& secret);

// The head store's database of the installation in `folder` (its dbconfig.ini), after making
// the folder the program's own (dbconfig.ini, config_columns.ini, the list folder). nullopt, with
// the reason on standard error, when the folder has no dbconfig.ini or it cannot be read.
std::optional<std::string> installationDatabase(const char* program, const std::string& folder);
// The database a program opens: the installation's of `folder` when given, else `database`.
std::optional<std::string> databaseToOpen(const char* program,
                                          const std::optional<std::string>& folder,
                                          const std::optional<std::string>& database);

// A JSON string literal of UTF-8 text: quotes, backslashes and control characters escaped.
std::string jsonString(std::string_view text);
// A JSON number in its shortest exact form; null for infinities and NaN.
std::string jsonNumber(double v);

// The name of a command-line argument without a value written into it ("--password=x" is
// "--password"); empty for an argument that is no option.
std::string optionName(const std::string& argument);

// Why the options that open an installation are refused ("" when they are not): one of --folder
// and --database, and --user, are needed.
std::string installationRefusal(const std::optional<std::string>& folder,
                                const std::optional<std::string>& database,
                                const std::optional<std::string>& user);

// Reads the arguments into `o`: a switch sets its flag, a valued option takes the argument after
// it. Returns why they are refused ("" when they are not): an unknown argument (named without
// any value written into it), a valued option at the end.
template <typename Options, std::size_t Switches, std::size_t Valued>
std::string readArguments(
    const std::vector<std::string>& arguments, Options& o,
    const std::array<std::pair<const char*, bool Options::*>, Switches>& switches,
    const std::array<std::pair<const char*, std::optional<std::string> Options::*>, Valued>&
        valued) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        const auto flag = std::find_if(switches.begin(), switches.end(),
                                       [&](const auto& s) { return arg == s.first; });
        if (flag != switches.end()) {
            o.*(flag->second) = true;
            continue;
        }
        const auto option = std::find_if(valued.begin(), valued.end(),
                                         [&](const auto& v) { return arg == v.first; });
        if (option == valued.end()) {
            const std::string name = optionName(arg);
            return name.empty() ? "argumento inesperado na posição " + std::to_string(i + 1)
                                : "argumento desconhecido " + name;
        }
        if (i + 1 >= arguments.size())
            return arg + " precisa de um valor";
        o.*(option->second) = arguments[++i];
    }
    return {};
}

}  // namespace pravec::tools
