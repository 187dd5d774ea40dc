#include "options.h"

namespace zeph {

const char* const kUsage =
    "uso: zeph-host [--database CONEXÃO] [--user USUÁRIO] [--password-stdin] [--plugins PASTA] "
    "[--open MÓDULO]";

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    Options o;
    std::string plugins;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--password-stdin") {
            o.passwordFromStdin = true;
            continue;
        }
        std::string* value = a == "--database"  ? &o.database
                             : a == "--user"    ? &o.user
                             : a == "--open"    ? &o.open
                             : a == "--plugins" ? &plugins
                                                : nullptr;
        if (!value) {
            // Whatever follows the option's name may be a secret typed in the wrong place.
            if (a.starts_with("--password"))
                return {std::nullopt, "a senha não vai na linha de comando: use --password-stdin"};
            const std::string name = a.starts_with("--") ? a.substr(0, a.find('=')) : "(valor)";
            return {std::nullopt, "opção desconhecida: " + name};
        }
        if (i + 1 >= args.size())
            return {std::nullopt, a + " precisa de um valor"};
        *value = args[++i];
        if (value == &plugins)
            o.plugins = plugins;
    }
    return {o, {}};
}

}  // namespace zeph
