#pragma once
// What the command-line programs share: the end on SIGINT and SIGTERM, the password asked on the
// terminal or read from standard input (never an argument), the installation folder's head-store
// database, and JSON text.

#include <optional>
#include <string>
#include <string_view>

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

}  // namespace pravec::tools
