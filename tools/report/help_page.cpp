/*
 * Supplies the Portuguese help text of the price-change report tool as a single page object. In
 * main.cpp, usageText turns it into the text that follows a refused argument, and helpText into
 * the answer to --help. Parsing does not read the page, so a changed option or exit status must be
 * edited in both places.
 */
#include "tools/common/help_pages.h"

namespace pravec::tools {

const HelpPage& ReportHelp() {
    // Built on the first call, so the shared constants it uses are not needed during start-up.
    // Designated initializers must keep the member order of HelpPage. Adjacent literals join
    // without a separator, hence the space ending each fragment. The text spells out VORTA, while
    // main.cpp falls back to data::kHeadStore; the two must agree. Signal statuses are 128 plus
    // the number: SIGINT 2 gives 130, SIGTERM 15 gives 143.
    static const HelpPage page{
        .program = "pravec-report",
        .summary = "o relatório de preços alterados de uma loja num período, sem tela",
        .synopsis = {"(--folder PASTA | --database CONEXÃO) --user NOME [--password-stdin] "
                     "[--store LOJA] --de DD/MM/AAAA --ate DD/MM/AAAA --arquivo ARQUIVO"},
        .description =
            {"Abre a janela de cálculo numa instalação como o pravec-sheet, escolhe a loja e "
             "escreve em ARQUIVO cada cálculo do período que mudou algum dos seis preços do "
             "produto em relação ao cálculo anterior: código, produto, tabela, data e hora, "
             "usuário, o preço à vista anterior e o novo, a diferença em porcentagem e a origem "
             "(lote, com a lista, ou balconista). O primeiro cálculo de um produto não muda nada "
             "que ele tinha e não entra. Escreve {\"file\", \"rows\"} como JSON na saída padrão.",
             "A senha é lida como no pravec-sheet: um pedido no terminal, ou --password-stdin."},
        .sections = {{"Opções", withInstallationOptions({
                                    {"--store LOJA", "a loja do relatório (sem ela, VORTA)"},
                                    {"--de DD/MM/AAAA", "o primeiro dia do período"},
                                    {"--ate DD/MM/AAAA", "o último dia do período"},
                                    {"--arquivo ARQUIVO", "o relatório: .xlsx, ou .csv para texto"},
                                })}},
        .exitStatus = {{"0", "o relatório foi escrito"},
                       {"1",
                        "a instalação não abriu, a loja não pôde ser escolhida, ou o relatório "
                        "não pôde ser lido ou escrito (a razão na saída de erro)"},
                       {"2", "argumentos recusados, cada um com a sua razão"},
                       {"130, 143", "interrompido por SIGINT ou SIGTERM"}},
        .environment = {kConfigurationVariableItem, kFirebirdLockItem},
        .files = kConfigurationFiles,
        .seeAlso = {"pravec-sheet(1)", "pravec-batch(1)"},
    };
    return page;
}

}  // namespace pravec::tools
