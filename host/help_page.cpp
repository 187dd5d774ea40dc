/*
 * Holds the manual of zeph-host as plain data, in Portuguese, and hands it out through one
 * function. The host's main turns the same page into the full text for --help and into the usage
 * shown after a refused command line, so both come from this one source. Nothing here is checked
 * against the parser: an option added, renamed or dropped in host/options.cpp has to be changed
 * here by hand, in the synopsis as well as in the option list.
 */
#include "tools/common/help_pages.h"

namespace pravec::tools {

// The page is built on the first call and the same object is returned from then on, so a caller
// may keep the reference while the program runs.
const HelpPage& HostHelp() {
    // Designated initialisers have to follow the order in which HelpPage declares its fields. The
    // exit codes restate what host/main.cpp returns: 128 plus the signal number gives 130 for
    // SIGINT (2) and 143 for SIGTERM (15).
    static const HelpPage page{
        .program = "zeph-host",
        .summary = "o cliente do ERP que abre os módulos, como o Pravec",
        .synopsis = {"[--database CONEXÃO] [--user USUÁRIO] [--password-stdin] [--plugins PASTA] "
                     "[--config PASTA] [--open MÓDULO]",
                     "--list-plugins [--plugins PASTA]"},
        .description =
            {"Entra no banco (texto de conexão, usuário, senha), monta o seu menu com os módulos "
             "que acha na pasta de módulos (cada lib*.so que exporta as cinco funções de um "
             "módulo, sob a categoria que ele dá: o Pravec em \"Cálculos\") e abre um módulo "
             "quando o seu item do menu é escolhido, passando-lhe a conexão, o usuário e a "
             "senha do seu login.",
             "A pasta de módulos é a de --plugins; senão a pasta de módulos instalada, "
             "../lib/TRIPLETO/zeph/plugins a partir da pasta do programa "
             "(/usr/lib/x86_64-linux-gnu/zeph/plugins para /usr/bin/zeph-host); senão a própria "
             "pasta do programa (uma pasta de compilação).",
             "A senha é digitada no diálogo de login, ou lida da entrada padrão para scripts; "
             "nunca é um argumento, e o programa não a mostra nem a escreve. As opções do Qt vêm "
             "do ambiente (QT_QPA_PLATFORM, DISPLAY)."},
        .sections = {{"Opções",
                      {
                          {"--database CONEXÃO", "o banco do login"},
                          {"--user USUÁRIO", "o usuário do login"},
                          {"--password-stdin",
                           "lê a senha da primeira linha da entrada padrão; com --database e "
                           "--user, o diálogo de login não aparece"},
                          {"--plugins PASTA", "a pasta de módulos"},
                          {"--config PASTA",
                           "a pasta do dbconfig.ini dos módulos (PRAVEC_CONFIG_DIR para eles)"},
                          {"--open MÓDULO", "escolhe este item do menu ao começar (Pravec)"},
                          {"--list-plugins",
                           "escreve os módulos que acha, um por linha (categoria, nome, "
                           "arquivo), e termina sem abrir janela"},
                      }}},
        .exitStatus = {{"0", "a janela do programa foi fechada, ou os módulos foram listados"},
                       {"1", "o login foi cancelado; com --list-plugins, nenhum módulo achado"},
                       {"2", "argumentos recusados"},
                       {"130, 143",
                        "encerrado por SIGINT ou SIGTERM, como ao fechar a janela: as janelas dos "
                        "módulos fecham com a dele"}},
        .environment = {kConfigurationVariableItem,
                        {"QT_QPA_PLATFORM", "a plataforma do Qt (offscreen: sem tela)"}},
        .files = kConfigurationFiles,
        .seeAlso = {"pravec-sheet(1)", "pravec-batch(1)", "pravec-demo(1)"},
    };
    return page;
}

}  // namespace pravec::tools
