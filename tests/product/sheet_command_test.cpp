// pravec-sheet, run as a command on an installation folder, and its JSON.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "platform/temp_folder.h"
#include "product/installation.h"
#include "tools/sheet/sheet_report.h"

namespace pravec::product::test {
namespace {

TEST(SheetJson, StringsAreEscaped) {
    EXPECT_EQ(tools::jsonString("Último \"x\" \\ a\rb\nc\td\x01"),
              "\"Último \\\"x\\\" \\\\ a\\rb\\nc\\td\\u0001\"");
}

struct CommandResult {
    int status;
    std::string out;
};

// Runs the command with the password on standard input.
CommandResult sheetCommand(const std::string& arguments) {
    const std::string command = "printf '%s\\n' " + std::string(TempDatabases::kPassword) + " | " +
                                PRAVEC_SHEET + " --password-stdin " + arguments + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    CommandResult run{-1, {}};
    if (pipe == nullptr)
        return run;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
        run.out.append(buf, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(SheetCommand, LoadsAProductAsAClerkDoesAndPrintsTheSheet) {
    Installation inst;
    Installation::execute(inst.vorta, Product{.codigo = 1000001,
                                              .nome = "CAMARA \"ARO\" 26",
                                              .fabricante = "BORRACHAS",
                                              .filo = "M",
                                              .vorta = {10, 11, 12, 13, 9.5, 9.8}}
                                          .insert());
    platform::test::TempFolder folder;
    std::ofstream(folder.path() / "dbconfig.ini", std::ios::binary) << inst.config();
    const std::string installation = "--folder " + folder.path().string() + " --user " + kClerk;

    const CommandResult loaded = sheetCommand(installation + " --store VORTA --code 1000001");
    EXPECT_EQ(loaded.status, 0);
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

    const CommandResult unknown = sheetCommand(installation + " --store VORTA --code 1999999");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.out.find("\"messages\": [\"Código não encontrado\"]"), std::string::npos)
        << unknown.out;

    EXPECT_EQ(sheetCommand(installation + " --store NOWHERE --code 1").status, 2);
    EXPECT_EQ(sheetCommand("--user " + std::string(kClerk) + " --code 1").status, 2);
}

}  // namespace
}  // namespace pravec::product::test
