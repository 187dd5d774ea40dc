/*
 * Supplies the help text of pravec-batch as one constant structure: synopsis, description, option
 * tables, exit statuses and related pages. The program's main prints it through helpText on
 * standard output for --help, with status 0, while its usage function passes the same page to
 * usageText on standard error after the reason for a refusal, with status 2. The text is data
 * only: arguments are matched against separate tables in parse, in tools/batch/main.cpp. An option
 * added, renamed or removed there therefore has to be changed here by hand, since nothing ties the
 * two together at build time.
 */
#include "tools/common/help_pages.h"

namespace pravec::tools {

// Statements about behaviour here repeat values held in main.cpp and must move with them: the
// default of 10 for --queda-maxima is the fallback given to maxDrop_ in BatchJob. The second
// synopsis form ends in --desfazer without further options because parse refuses the run's flags
// beside it; --desfazer --simular, for example, ends with status 2.
const HelpPage& BatchHelp() {
    // Built on the first call and kept until the program exits, so a run that neither asks for
    // help nor has its arguments refused never constructs it. The designated initializers must
    // stay in the order HelpPage declares its members, or the code does not compile. Adjacent
    // string literals join into one, so commas decide the entries: the four synopsis literals make
    // two forms because only one comma separates them. A line break inside a sentence needs its
    // space within the quotes, or two words run together.
    static const HelpPage page{
        .program = "pravec-batch",
        .summary = "o cálculo em lote (\"Automático\") do Pravec sem tela",
        .synopsis =
            {"(--folder PASTA | --database CONEXÃO) --user NOME [--password-stdin] [--store LOJA] "
             "(--list ARQUIVO | --spreadsheet PLANILHA [--config ARQUIVO]) [OPÇÕES...]",
             "(--folder PASTA | --database CONEXÃO) --user NOME [--password-stdin] [--store LOJA] "
             "(--list ARQUIVO | --spreadsheet PLANILHA [--config ARQUIVO]) --desfazer"},
        .description =
            {"Abre a janela de cálculo numa instalação como o pravec-sheet, escolhe a loja, abre "
             "a janela do cálculo em lote, abre nela a lista (\"Abrir\") ou importa a planilha "
             "(\"Importar Excel\"), marca as opções do cálculo como as caixas da janela, tecla "
             "\"Executar\", responde Sim e fecha o resultado. Escreve a lista do resultado como um "
             "objeto JSON na saída padrão: store, file, ran, rows (os campos de cada linha como o "
             "CalcTemp.xml os tem depois do cálculo; uma linha \"SIM\" com preços a aplicar traz "
             "também Precos, os seis preços do produto depois do cálculo) e messages. A saída de "
             "erro mostra os diálogos e uma linha de progresso (3/1000 código 1000003 SIM).",
             "Com --simular, \"Simular\" em vez de \"Executar\": nada é gravado, e o JSON tem "
             "\"preview\": true e por linha Codigo, Produto, Calculado, Motivo, PrecosAtuais, "
             "Precos, CustoSaida, Lucro e Destaque. Com --desfazer, \"Desfazer\": cada família da "
             "lista volta aos preços que um cálculo com --guardar-precos guardou; o JSON tem "
             "\"undo\": true, undone, families, restored, withoutSnapshot e missing.",
             "A senha é lida como no pravec-sheet: um pedido no terminal, ou --password-stdin."},
        .sections =
            {{"Opções",
              withInstallationOptions({
                  {"--store LOJA", "a loja escolhida antes do cálculo (sem ela, VORTA)"},
                  {"--list ARQUIVO",
                   "a lista (XML) aberta na janela do cálculo em lote (\"Abrir\")"},
                  {"--spreadsheet PLANILHA",
                   "a planilha (.xlsx, .xls, .ods) importada na janela (\"Importar Excel\"), com o "
                   "layout do config_columns.ini da instalação"},
                  {"--config ARQUIVO", "o config_columns.ini do layout da importação"},
              })},
             {"Opções do cálculo, como as caixas da janela",
              {
                  {"--aplicar-precos",
                   "a lista traz preços a aplicar (sem ela só flags, tabelas e quantidades)"},
                  {"--nao-calcular", "\"Não calcular\": os preços vão direto ao produto"},
                  {"--guardar-precos",
                   "\"Guardar Preço Anterior\" (na importação: Sim à pergunta dos preços "
                   "anteriores)"},
                  {"--lucro-negativo", "\"Permitir Lucro Negativo\""},
                  {"--maior-valor", "\"Considerar o maior valor (P3 / P4)\""},
                  {"--simular", "\"Simular\": mostra o que o cálculo faria, sem gravar nada"},
                  {"--queda-maxima PCT",
                   "na simulação, destaca a queda de preço acima de PCT % (padrão 10)"},
                  {"--alteracoes ARQUIVO",
                   "\"Lista de alterações\" depois do cálculo ou da simulação (.xlsx ou .csv); um "
                   "nome sem pasta vai para a pasta das listas"},
              }},
             {"Em vez do cálculo",
              {
                  {"--desfazer",
                   "\"Desfazer\": a lista volta aos preços guardados antes do cálculo "
                   "(--guardar-precos)"},
              }}},
        .exitStatus =
            {{"0",
              "a lista foi até o fim; com --simular, a simulação percorreu a lista; com "
              "--desfazer, alguma família voltou"},
             {"1",
              "a instalação, a lista ou a planilha não abriu; o cálculo não aconteceu (uma "
              "importação sem linhas, uma lista de outra loja: \"Cálculo não realizado.\"); ou "
              "parou num erro (o JSON mostra as linhas feitas, a que falhou \"NÃO\" e as outras "
              "como estavam); com --desfazer, nenhuma família voltou"},
             {"2", "argumentos recusados, cada um com a sua razão"},
             {"130, 143", "interrompido por SIGINT ou SIGTERM"}},
        .environment = {kConfigurationVariableItem, kFirebirdLockItem},
        .files = kConfigurationFiles,
        .seeAlso = {"pravec-sheet(1)", "pravec-demo(1)", "zeph-host(1)"},
    };
    // The reference stays valid after the return because the page has static storage; a plain
    // local here would leave callers with a dangling one.
    return page;
}

}  // namespace pravec::tools
