// pravec-sheet: its arguments, its session's steps on the window, and the command run on an
// installation folder with its JSON and exit status.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/temp_folder.h"
#include "product/installation.h"
#include "support/command.h"
#include "tools/sheet/session.h"
#include "tools/sheet/sheet_report.h"

namespace pravec::product::test {
namespace {

using pricing::Field;
using testsupport::CommandResult;

TEST(SheetJson, StringsAreEscaped) {
    EXPECT_EQ(tools::jsonString("Último \"x\" \\ a\rb\nc\td\x01"),
              "\"Último \\\"x\\\" \\\\ a\\rb\\nc\\td\\u0001\"");
}

TEST(SheetArguments, RefusalsSayWhyAndNeverEchoAValue) {
    using Args = std::vector<std::string>;
    const Args base{"--folder", "/x", "--user", "JOAO"};
    // Appends the arguments under test to a base that is accepted by itself, as the empty case
    // below proves. Any refusal is thus due to what was added.
    auto refusal = [&](Args more) {
        Args all = base;
        all.insert(all.end(), more.begin(), more.end());
        return tools::parseArguments(all).refusal;
    };
    EXPECT_EQ(refusal({}), "");
    // The name is cut at the equals sign, so the refusal names the option but not the value typed
    // after it.
    EXPECT_EQ(refusal({"--password=segredo"}), "argumento desconhecido --password");
    // The base holds four arguments, so the stray word is the fifth, counting from one. The
    // message gives its position because the word itself could be a password.
    EXPECT_EQ(refusal({"segredo"}), "argumento inesperado na posição 5");
    EXPECT_EQ(refusal({"--code", "0"}), "o código 0 não é de produto nenhum");
    // This code also has eight digits, yet the leading zero is what gets reported. The next case
    // has eight digits without a leading zero and gets the length message.
    EXPECT_EQ(refusal({"--code", "01000001"}),
              "o código 01000001 começa por zero; escreva-o sem os zeros à esquerda");
    EXPECT_EQ(refusal({"--code", "10000001"}),
              "o código 10000001 é longo demais: um código de produto tem até 7 algarismos");
    EXPECT_NE(refusal({"--code", "1e6"}).find("só algarismos"), std::string::npos);
    EXPECT_EQ(refusal({"--store", "NOWHERE"}), "loja desconhecida NOWHERE");
    EXPECT_EQ(refusal({"--key", "F7"}),
              "tecla desconhecida F7 (F5, F6, Esc, Enter, Backspace ou Tab)");
    EXPECT_EQ(refusal({"--answer", "talvez"}),
              "resposta desconhecida talvez (yes, no, ok ou cancel)");
    EXPECT_EQ(refusal({"--type", "VlCalculado1"}), "--type toma CONTROLE=TEXTO");
    EXPECT_EQ(refusal({"--click"}), "--click precisa de um valor");
    // Parsed without the base, which would already supply --folder.
    EXPECT_EQ(tools::parseArguments({"--user", "JOAO"}).refusal,
              "dê --folder ou --database, um dos dois");

    // The steps keep their order.
    const auto parsed = tools::parseArguments(
        {"--database", "/x", "--user", "J", "--store", "FERNOG", "--code", "1000011", "--type",
         "VlCalculado1=8,5", "--answer", "no", "--key", "F5", "--click", "chFora"});
    ASSERT_EQ(parsed.refusal, "");
    using K = tools::Step::Kind;
    // Target and text are joined to keep the comparison to one string per step. "VlCalculado1=8,5"
    // is split at the equals sign and so reappears as "VlCalculado18,5".
    std::vector<std::pair<K, std::string>> steps;
    for (const tools::Step& step : parsed.options.steps)
        steps.emplace_back(step.kind, step.target + step.text);
    EXPECT_EQ(steps, (std::vector<std::pair<K, std::string>>{{K::Store, "FERNOG"},
                                                             {K::Code, "1000011"},
                                                             {K::Type, "VlCalculado18,5"},
                                                             {K::Answer, "no"},
                                                             {K::Key, "F5"},
                                                             {K::Click, "chFora"}}));
}

// The session's steps go through the window's own handlers: a typed cash price derives the term
// prices and recalculates, letters never reach it, a click ticks, answers are taken in order.
TEST(SheetSession, StepsDriveTheWindowsOwnHandlers) {
    Installation inst;
    Installation::execute(inst.vorta, Product{.codigo = 1000001,
                                              .nome = "GUIDAO",
                                              .fabricante = "MAGICSHINE",
                                              .vorta = {100, 103, 108, 110, 113, 118},
                                              .custoSaida = 60}
                                          .insert());
    Window w(inst);
    // The session works on the same window and dialogs that the test holds, so the effects of its
    // steps can be read back through w.
    tools::Session session(*w.window, *w.dialogs);
    using K = tools::Step::Kind;
    EXPECT_EQ(session.check({{K::Click, "semControle", {}}}),
              "a janela não tem o controle semControle");
    std::ostringstream err;
    int confirmations = 0;
    // Replaces the saving module with one that only asks for confirmation, and counts a yes. The
    // count shows both that F5 reached the module and that the queued answer was given to its
    // dialog.
    w.window->modules().SaveCalculation = [&] {
        confirmations += w.app.dialogs().confirm("Gravar?") ? 1 : 0;
    };
    // The answer comes before the key because the question opens while F5 is being handled; it has
    // to be waiting by then. The "x" in "2x00" is there to be dropped, which leaves 200.
    ASSERT_TRUE(session.run({{K::Store, "VORTA", {}},
                             {K::Code, "1000001", {}},
                             {K::Type, "VlCalculado1", "2x00"},
                             {K::Click, "chFora", {}},
                             {K::Answer, "yes", {}},
                             {K::Key, "F5", {}}},
                            err))
        << err.str();
    EXPECT_TRUE(w.state().ProductLoaded);
    EXPECT_EQ(w.text(Field::VlCalculado1), "200,00");
    // 200 / 0,97 = 206,19..., and the pipeline ran over the new price.
    EXPECT_EQ(w.text(Field::VlCalculado2), "206,19");
    EXPECT_TRUE(w.control("chFora").checked());
    EXPECT_EQ(confirmations, 1);

    // A control the clerk could not type into ends the session with the reason.
    w.sheet().control(Field::eNF).setEnabled(false);
    // The field was disabled just above, so the typing step cannot give it the focus and run
    // returns false. The reason is added to err, the stream the first run also used.
    EXPECT_FALSE(session.run({{K::Type, "eNF", "5"}, {K::Key, "F5", {}}}, err));
    EXPECT_NE(err.str().find("--type eNF: o controle não recebe o foco"), std::string::npos);
}

// Runs the command; `err` also keeps what it told standard error.
CommandResult sheetCommand(const std::string& arguments, bool err = false) {
    return testsupport::runCommand(PRAVEC_SHEET, arguments, err);
}

TEST(SheetCommand, LoadsAProductAsAClerkDoesAndPrintsTheSheet) {
    Installation inst;
    // The quotes in the name carry the JSON escaping through the whole command. No inner tube flag
    // is set on the row, yet the sheet is expected to report IsInnerTube as true.
    Installation::execute(inst.vorta, Product{.codigo = 1000001,
                                              .nome = "CAMARA \"ARO\" 26",
                                              .fabricante = "BORRACHAS",
                                              .filo = "M",
                                              .vorta = {10, 11, 12, 13, 9.5, 9.8}}
                                          .insert());
    platform::test::TempFolder folder;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the command reads it. Binary mode writes the text without newline translation.
    std::ofstream(folder.path() / "dbconfig.ini", std::ios::binary) << inst.config();
    const std::string installation = "--folder " + folder.path().string() + " --user " + kClerk;

    const CommandResult loaded = sheetCommand(installation + " --store VORTA --code 1000001");
    EXPECT_EQ(loaded.status, 0);
    // Fragments are matched literally, spacing and key order included. A price appears twice: as
    // the window's text with a decimal comma, "10,00", and as the plain JSON number 10.
    for (const char* expected : {
             "\"VlCalculado1\": {\"text\": \"10,00\", \"value\": 10, \"locked\": false}",
             "\"eValorFabrica\": {\"text\": \"0,000\", \"value\": 0, \"locked\": true}",
             "\"eDolarRecalculado\": {",
             "\"lblProduto\": \"CAMARA \\\"ARO\\\" 26 BORRACHAS\"",
             "\"LabelLucroVorta\": \"Produtos não calculado na Vorta\"",
             "\"StoreCode\": \"VORTA\"",
             "\"IsInnerTube\": true",
             "\"DefaultEntryIcms\": 6",
             "\"messages\": [\"ORIGEM DO PRODUTO\\r\\rDentro UF - 0,00%",
         }) {
        EXPECT_NE(loaded.out.find(expected), std::string::npos) << expected << "\n" << loaded.out;
    }

    // 1999999 is a well-formed code of seven digits, so it passes the argument checks and fails
    // only at the lookup. That gives status 1, with the window's message in the JSON.
    const CommandResult unknown = sheetCommand(installation + " --store VORTA --code 1999999");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.out.find("\"messages\": [\"Código não encontrado\"]"), std::string::npos)
        << unknown.out;

    // Status 2 is for arguments refused beforehand: an unknown store here, and neither --folder
    // nor --database in the next line.
    EXPECT_EQ(sheetCommand(installation + " --store NOWHERE --code 1").status, 2);
    EXPECT_EQ(sheetCommand("--user " + std::string(kClerk) + " --code 1").status, 2);
}

TEST(SheetCommand, AnErrorShownMeansANonZeroExitAndTheWindowIsStillPrinted) {
    Installation inst;
    platform::test::TempFolder folder;
    // The support database is missing: the activation shows its error.
    std::string config = inst.config();
    // Points the support path at a file that is never created in the temporary folder. The
    // configuration must contain inst.support literally, since replace throws when find returns
    // npos.
    config.replace(config.find(inst.support), inst.support.size(),
                   (folder.path() / "sem_suporte.fdb").string());
    std::ofstream(folder.path() / "dbconfig.ini", std::ios::binary) << config;
    const std::string installation = "--folder " + folder.path().string() + " --user " + kClerk;
    const CommandResult run = sheetCommand(installation);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("\"messages\": [\"Não foi possível conectar ao banco de suporte"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("O arquivo do banco de dados não pôde ser aberto"), std::string::npos)
        << run.out;
    // With the support database out of reach, the calculation permission is expected to be off,
    // while the store selector below stays enabled and visible.
    EXPECT_NE(run.out.find("\"PermCalculo\": false"), std::string::npos);
    EXPECT_NE(run.out.find("\"eLojas\": {\"text\": \"VORTA\", \"checked\": false, \"enabled\": "
                           "true, \"visible\": true}"),
              std::string::npos)
        << run.out;

    // A control the window does not have is refused before anything runs.
    const CommandResult unknown = sheetCommand(installation + " --click semControle", true);
    // The installation is still the one with the broken support path, which alone gives status 1.
    // Getting 2 shows that the unknown control was caught first.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find("a janela não tem o controle semControle"), std::string::npos);
}

TEST(SheetCommand, ArgumentsAndTheMissingPasswordAreToldWithoutEchoingASecret) {
    // Standard error is captured too, so the check below that "segredo" is absent covers both
    // streams.
    const CommandResult refused =
        sheetCommand("--database /x --user J --password=segredo", /*err=*/true);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.out.find("argumento desconhecido --password"), std::string::npos);
    EXPECT_EQ(refused.out.find("segredo"), std::string::npos);

    // A shell is needed for the redirections: /dev/null ends the input at once, and standard error
    // joins the captured output. The arguments themselves are valid, hence status 1 and not 2.
    const CommandResult noPassword = testsupport::runShell(
        std::string(PRAVEC_SHEET) + " --database /x --user J --password-stdin </dev/null 2>&1");
    EXPECT_EQ(noPassword.status, 1);
    EXPECT_NE(noPassword.out.find("a entrada padrão terminou sem nenhuma linha"), std::string::npos)
        << noPassword.out;
}

TEST(SheetCommand, EndsAtOnceOnSigtermAndSigint) {
    for (int signal : {SIGTERM, SIGINT}) {
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(input[0], STDIN_FILENO);
            // The child must not keep its own copy of the write end, or its input would stay open
            // whatever the parent did.
            close(input[1]);
            execl(PRAVEC_SHEET, PRAVEC_SHEET, "--database", "/x", "--user", "J", "--password-stdin",
                  static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit leaves without running the test program's exit
            // handlers in the child, and 127 matches neither expected status.
            _exit(127);
        }
        close(input[0]);
        // Waiting for a password that does not come.
        usleep(300'000);
        const auto start = std::chrono::steady_clock::now();
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        // The write end stays open until the child has been reaped. Closing it earlier would end
        // the input, and the command could then exit for that reason instead of the signal.
        close(input[1]);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // The command has to exit by itself instead of being killed by the signal's default
        // action. The status is then 143 for SIGTERM (128 + 15) and 130 for SIGINT (128 + 2).
        ASSERT_TRUE(WIFEXITED(status)) << signal;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    }
}

}  // namespace
}  // namespace pravec::product::test
