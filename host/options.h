#pragma once
// The command line of zeph-host:
//
//   zeph-host [--database STR] [--user NAME] [--password-stdin] [--plugins DIR] [--config DIR]
//             [--open NAME]
//   zeph-host --list-plugins [--plugins DIR]
//
// --database and --user fill the login dialog; --password-stdin reads the password from the
// first line of standard input (for scripts), and with a database and a user given as well the
// login dialog is skipped. The password is never a command-line argument. --plugins names the
// folder of plug-ins (default: defaultPluginFolder); --config the folder of the plug-ins'
// dbconfig.ini; --open picks that menu item at start. --list-plugins prints the plug-ins found
// and ends. --help and --version answer and end. Its help page: host/help_page.cpp.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zeph {

struct Options {
    std::string database;
    std::string user;
    bool passwordFromStdin = false;
    std::optional<std::filesystem::path> plugins;
    std::optional<std::filesystem::path> config;
    std::string open;
    bool listPlugins = false, help = false, version = false;
};

struct ParsedOptions {
    std::optional<Options> options;
    // Why the command line was refused; it never repeats a value that was given.
    std::string error;
};

// `args` without the program's name.
ParsedOptions parseOptions(const std::vector<std::string>& args);

}  // namespace zeph
