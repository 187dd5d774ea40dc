/*
 * Holds the whole help text of pravec-sheet as one HelpPage record, from the synopsis down to the
 * related pages. main.cpp uses that record in two ways: helpText() turns it into the answer to
 * --help, and usageText() turns it into what follows the reason when a command line is refused.
 * The record is prose and drives no parsing, so the options, keys, answers and limits it mentions
 * have to be kept in step by hand with the tables and checks in session.cpp, and the exit statuses
 * with main.cpp.
 */
#include "tools/common/help_pages.h"

namespace pravec::tools {

// Hands out a reference to one shared, constant page, so callers neither own it nor free it, and
// repeated calls give the same object.
const HelpPage& SheetHelp() {
    // Built on the first call and kept until the program ends. By then main() is running, so the
    // shared items from help_pages.h that it takes in are already initialised, whichever source
    // file they come from. The designated initialisers must follow the order in which HelpPage
    // declares its members; a new one goes in at its declared place, not simply at the end.
    static const HelpPage page{
        .program = "pravec-sheet",
        .summary = "a janela de cálculo do Pravec sem tela, para scripts",
        .synopsis = {"(--folder PASTA | --database CONEXÃO) --user NOME [--password-stdin] "
                     "[PASSOS...] [--historico] [--lojas]"},
        .description =
            {"Abre a janela de cálculo numa instalação, faz os passos na ordem dada, pelas "
             "mesmas teclas, cliques e escolhas de um balconista, e escreve a janela como um "
             "objeto JSON na saída padrão: fields (cada campo da planilha: texto, valor, "
             "travado), labels, productInfo, rights (os quatro direitos e "
             "RestrictedPromotions), controls (cada controle: texto, marcado, habilitado, "
             "visível), focused e messages (os textos dos diálogos mostrados). O JSON sai "
             "sempre que a janela abriu, também depois de um erro.",
             "Os diálogos saem na saída de erro com a resposta que tiveram; um diálogo sem "
             "resposta à espera fica com o seu botão padrão. A senha vem de um pedido no "
             "terminal, sem eco, ou com --password-stdin da primeira linha da entrada padrão; "
             "nunca da linha de comando."},
        .sections =
            {{"Opções", withInstallationOptions({})},
             {"Passos, feitos na ordem dada, como um balconista os faria",
              {
                  {"--store LOJA",
                   "escolhe a loja (VORTA, KARVEL, LUNDRÁ, ...); também no meio da sessão: a "
                   "conexão muda de banco"},
                  {"--code N", "digita o código do produto e tecla Enter: o produto carrega"},
                  {"--type CONTROLE=TEXTO",
                   "foca o controle, digita o texto tecla a tecla e "
                   "tecla Enter"},
                  {"--click CONTROLE", "clica no controle (botão pressionado, clique, solto)"},
                  {"--key TECLA", "F5, F6, Esc, Enter, Backspace ou Tab no controle com o foco"},
                  {"--answer RESPOSTA",
                   "yes, no, ok ou cancel: a resposta do próximo diálogo mostrado daí em diante"},
              }},
             {"Depois dos passos",
              {
                  {"--historico",
                   "o histórico de cálculos do produto na tela, na loja escolhida, no membro "
                   "history do JSON: os cálculos do mais novo ao mais antigo"},
                  {"--lojas",
                   "o produto na tela nas treze lojas, lado a lado, no membro stores do JSON: "
                   "os preços, o custo de saída e o lucro que a planilha de cada loja mostra, o "
                   "último cálculo e o estoque, ou o erro de uma loja sem eles"},
              }}},
        .exitStatus =
            {{"0", "os passos foram feitos e nenhum erro foi mostrado"},
             {"1",
              "a instalação não abriu, um erro foi mostrado (uma caixa de erro como \"Código não "
              "encontrado\", ou um erro da janela, como um banco de suporte inacessível) ou um "
              "passo não pôde ser feito (um controle que não pode tomar o foco)"},
             {"2",
              "argumentos recusados, cada um com a sua razão (um código 0, com mais de 7 "
              "algarismos ou com zeros à esquerda; uma loja, tecla ou controle desconhecido)"},
             {"130, 143",
              "interrompido por SIGINT ou SIGTERM; o terminal tem o eco de volta se estava no "
              "pedido da senha"}},
        .environment = {kConfigurationVariableItem, kFirebirdLockItem},
        .files = kConfigurationFiles,
        .seeAlso = {"pravec-batch(1)", "pravec-demo(1)", "zeph-host(1)"},
    };
    return page;
}

}  // namespace pravec::tools
