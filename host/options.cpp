/*
 * Turns the argument list into Options in one pass from left to right, looking each argument up
 * first among the switches, then among the options that take a value. The first argument that fits
 * neither, or lacks its value, ends the parse with an error and no options.
 */
#include "options.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zeph {

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    Options o;
    const std::array<std::pair<const char*, bool Options::*>, 4> switches{{
        {"--password-stdin", &Options::passwordFromStdin},
        {"--list-plugins", &Options::listPlugins},
        {"--help", &Options::help},
        {"--version", &Options::version},
    }};
    // Options holds these two as optional paths, so the table fills strings and the address tells
    // below which one to copy.
    std::string plugins, config;
    const std::array<std::pair<const char*, std::string*>, 5> valued{{
        {"--database", &o.database},
        {"--user", &o.user},
        {"--open", &o.open},
        {"--plugins", &plugins},
        {"--config", &config},
    }};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto flag = std::find_if(switches.begin(), switches.end(),
                                       [&](const auto& s) { return a == s.first; });
        if (flag != switches.end()) {
            o.*(flag->second) = true;
            continue;
        }
        const auto option =
            std::find_if(valued.begin(), valued.end(), [&](const auto& v) { return a == v.first; });
        if (option == valued.end()) {
            // Whatever follows the option's name may be a secret typed in the wrong place.
            if (a.starts_with("--password"))
                return {std::nullopt, "a senha não vai na linha de comando: use --password-stdin"};
            // Cut at the equals sign: --usr=ana is reported as --usr, and a bare word only as
            // (valor).
            const std::string name = a.starts_with("--") ? a.substr(0, a.find('=')) : "(valor)";
            return {std::nullopt, "opção desconhecida: " + name};
        }
        // The next argument is taken whatever it looks like: --user --help sets the user to
        // --help.
        if (i + 1 >= args.size())
            return {std::nullopt, a + " precisa de um valor"};
        *option->second = args[++i];
        if (option->second == &plugins)
            o.plugins = plugins;
        if (option->second == &config)
            o.config = config;
    }
    return {o, {}};
}

}  // namespace zeph
