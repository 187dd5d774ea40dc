/*
 * Holds the help entries that several programs' pages have in common, and gathers the pages of all
 * five programs into the one list from which the manual pages are written.
 */
#include "tools/common/help_pages.h"

namespace pravec::tools {

// The shared options come first and the caller's follow in their own order, so a program's special
// options end its list.
std::vector<HelpItem> withInstallationOptions(std::vector<HelpItem> more) {
    std::vector<HelpItem> items{
        {"--folder PASTA",
         "uma instalação: PASTA tem o dbconfig.ini, cuja entrada VORTA é aberta; o "
         "config_columns.ini, o ZEPHError.log e a pasta ListaCalculo também são os de PASTA"},
        {"--database CONEXÃO",
         "um texto de conexão: o caminho de um arquivo (o motor embutido) ou servidor:caminho"},
        {"--user NOME", "o usuário da conexão"},
        {"--password-stdin",
         "lê a senha da primeira linha da entrada padrão em vez de pedi-la no terminal"},
    };
    items.insert(items.end(), more.begin(), more.end());
    return items;
}

const HelpItem kConfigurationVariableItem{
    "PRAVEC_CONFIG_DIR",
    "a pasta do dbconfig.ini e do config_columns.ini, no lugar da pasta do programa e de "
    "/etc/pravec (veja ARQUIVOS)"};

const HelpItem kFirebirdLockItem{
    "FIREBIRD_LOCK",
    "a pasta das travas do motor embutido do Firebird; sem ela, um usuário que não é root usa "
    "/tmp/pravec-firebird-UID, só sua"};

// Unlike a plain item, this vector is filled during start-up, in no fixed order relative to
// globals of other source files. A page should therefore copy it inside a function, not in a
// global's initialiser.
const std::vector<HelpItem> kConfigurationFiles{
    {"dbconfig.ini",
     "os textos de conexão dos bancos das lojas e do banco de suporte, procurado na pasta de "
     "PRAVEC_CONFIG_DIR, senão na pasta do programa quando ele está lá (uma pasta de compilação, "
     "a instalação de demonstração), senão em /etc/pravec; um exemplo comentado está em "
     "/usr/share/doc/pravec/examples/dbconfig.ini"},
    {"config_columns.ini", "o layout da importação de planilhas, na mesma pasta do dbconfig.ini"},
    {"ZEPHError.log",
     "o registro dos erros, na mesma pasta do dbconfig.ini; com o dbconfig.ini de /etc/pravec, em "
     "~/.local/state/pravec"},
    {"~/ListaCalculo", "as listas do cálculo em lote e a lista de trabalho CalcTemp.xml"},
};

// Hands out addresses, so each page function must return a reference to an object that outlives
// the call.
std::vector<const HelpPage*> AllHelpPages() {
    return {&SheetHelp(), &BatchHelp(), &ReportHelp(), &DemoHelp(), &HostHelp()};
}

}  // namespace pravec::tools
