/*
 * Holds the help text of the pravec-demo command as one constant HelpPage, in Portuguese like the
 * program's messages. The page is data only: it parses no options and takes no values from the
 * code that it describes, so its wording has to be kept in step by hand.
 */
#include "tools/common/help_pages.h"

namespace pravec::tools {

// Figures repeated here as plain text include 300 products and 6000 sales lines, the values of
// DemoSize::small(), 100000 and 1000000 from DemoSize::large(), and the user DEMO from
// DemoOptions. Changing one of those leaves this page as it was, so edit both together.
const HelpPage& DemoHelp() {
    // Built on the first call and kept until the program ends. The designated initialisers must
    // follow the order in which HelpPage declares its fields. Neighbouring string literals join
    // into one, so each piece needs its own space at the break, and a comma starts a new entry:
    // the description has three paragraphs because two commas separate its literals.
    static const HelpPage page{
        .program = "pravec-demo",
        .summary = "cria uma instalação de demonstração da rede para o Pravec",
        .synopsis =
            {"--folder PASTA [--products N] [--sales N] [--large] [--seed S] "
             "[--user NOME] [--parallel N] [--server SERVIDOR/PORTA:PASTA [--password-stdin]]"},
        .description =
            {"Cria com o motor embutido do Firebird os treze bancos das lojas e o banco de "
             "suporte, cheios de dados inventados que mostram o programa inteiro, e o "
             "dbconfig.ini que os nomeia: PASTA/dados/zeph.fdb é a loja matriz VORTA, "
             "PASTA/dados/zephsuporte.fdb o banco de suporte, PASTA/lojas/LOJA/dados/zeph.fdb "
             "as outras. A mesma semente, os mesmos tamanhos e o mesmo dia dão as mesmas "
             "linhas. No fim lista os produtos a experimentar primeiro.",
             "Abra a instalação com pravec-sheet --folder PASTA, ou com zeph-host --config "
             "PASTA e o caminho da loja matriz, o usuário NOME e qualquer senha: o motor "
             "embutido não pede nenhuma.",
             "Com --server os bancos são criados pelo servidor Firebird, numa pasta da máquina "
             "dele: PASTA/suporte.fdb, PASTA/vorta.fdb e um arquivo por loja com o nome da sua "
             "chave do dbconfig.ini em minúsculas; o dbconfig.ini, na PASTA de --folder, "
             "nomeia-os como SERVIDOR/PORTA:caminho. NOME é então um usuário do servidor, e a "
             "senha dele é pedida no terminal, sem eco, ou lida com --password-stdin da primeira "
             "linha da entrada padrão; nunca é guardada."},
        .sections = {{"Opções",
                      {
                          {"--folder PASTA",
                           "onde vão os bancos e o dbconfig.ini (criada quando falta; não pode "
                           "ter ainda arquivo nenhum da instalação; o caminho em minúsculas)"},
                          {"--products N",
                           "produtos normais do catálogo comum (padrão 300; de 21 a 300000)"},
                          {"--sales N", "linhas de vendas de todas as lojas juntas (padrão 6000)"},
                          {"--large",
                           "100000 produtos e 1000000 linhas de vendas (a instalação dos "
                           "benchmarks)"},
                          {"--seed S", "a semente dos dados inventados (padrão 1)"},
                          {"--user NOME", "o usuário que tem os quatro direitos (padrão DEMO)"},
                          {"--parallel N",
                           "bancos escritos ao mesmo tempo, cada um por um processo (padrão: um "
                           "por núcleo)"},
                          {"--server SERVIDOR/PORTA:PASTA",
                           "cria os bancos pelo servidor Firebird, na PASTA da máquina dele (que "
                           "já existe e onde o servidor pode escrever)"},
                          {"--password-stdin",
                           "com --server, a senha é a primeira linha da entrada padrão"},
                      }}},
        .exitStatus = {{"0", "a instalação foi criada"},
                       {"1", "a instalação não pôde ser criada (a razão sai na saída de erro)"},
                       {"2", "argumentos recusados"}},
        .environment = {kFirebirdLockItem},
        .files = {},
        .seeAlso = {"pravec-sheet(1)", "pravec-batch(1)", "zeph-host(1)"},
    };
    // The reference stays valid for callers because the page is static; a plain local would be
    // gone on return.
    return page;
}

}  // namespace pravec::tools
