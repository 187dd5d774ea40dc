// pravec-batch on an installation folder: a list file run to its end, printed as JSON, its
// preview, and the exit status of a run that does not take place.

#include <gtest/gtest.h>

#include <fstream>

#include "batch/list_file.h"
#include "config/import_layout.h"
#include "platform/temp_folder.h"
#include "product/installation.h"
#include "support/command.h"
#include "workbook/fixtures.h"

namespace pravec::batch {
namespace {

using F = ListField;
using product::test::Installation;
using product::test::kClerk;
using product::test::Product;
using testsupport::CommandResult;

CommandResult batchCommand(const std::string& arguments) {
    return testsupport::runCommand(PRAVEC_BATCH, arguments);
}

TEST(BatchCommandLine, RunsAListFileAndPrintsTheResultList) {
    Installation inst;
    Installation::execute(inst.vorta, Product{.codigo = 1000001,
                                              .nome = "PNEU",
                                              .fabricante = "FAB",
                                              .vorta = {90, 91, 92, 93, 94, 95}}
                                              .insert() +
                                          "UPDATE Produtos SET Tabela = 'NR';\n");
    platform::test::TempFolder folder;
    std::ofstream(folder.path() / "dbconfig.ini", std::ios::binary) << inst.config();
    const std::string installation = "--folder " + folder.path().string() + " --user " + kClerk;

    ListRecord r;
    r.set(F::Codigo, 1000001);
    r.set(F::Empresa, "VORTA");
    r.set(F::RegraPrecoCalculo, 1);
    for (int i = 1; i <= 6; ++i)
        r.set(NovoPreco(i), 100.0 + i);
    const auto list = folder.path() / "lista.xml";
    SaveListFile({r}, list);

    const CommandResult done = batchCommand(installation + " --list " + list.string() +
                                            " --aplicar-precos --nao-calcular");
    EXPECT_EQ(done.status, 0) << done.out;
    for (const char* expected :
         {"\"ran\": true", "\"Calculado\": \"SIM\"", "\"Precos\": [101, 102, 103, 104, 105, 106]"})
        EXPECT_NE(done.out.find(expected), std::string::npos) << expected << "\n" << done.out;

    // A preview: what the list would write, 20 % lower and so highlighted, and nothing written
    // (a second preview starts from the same prices).
    for (int i = 1; i <= 6; ++i)
        r.set(NovoPreco(i), 80.0 + i);
    SaveListFile({r}, list);
    for (int time = 0; time < 2; ++time) {
        const CommandResult preview =
            batchCommand(installation + " --list " + list.string() +
                         " --aplicar-precos --nao-calcular --simular --queda-maxima 15");
        EXPECT_EQ(preview.status, 0) << preview.out;
        for (const char* expected : {"\"preview\": true", "\"Calculado\": \"SIM\"",
                                     "\"PrecosAtuais\": [101, 102, 103, 104, 105, 106]",
                                     "\"Precos\": [81, 82, 83, 84, 85, 86]", "\"Destaque\": true"})
            EXPECT_NE(preview.out.find(expected), std::string::npos) << expected << "\n"
                                                                     << preview.out;
    }
    EXPECT_EQ(batchCommand(installation + " --list " + list.string() + " --queda-maxima 5").status,
              2);

    // A list of another store: nothing runs, and the status says so.
    r.set(F::Empresa, "SOLMI");
    SaveListFile({r}, list);
    const CommandResult refused = batchCommand(installation + " --list " + list.string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("\"ran\": false"), std::string::npos) << refused.out;
    EXPECT_NE(refused.out.find("Cálculo não realizado."), std::string::npos) << refused.out;

    // A spreadsheet imported with the layout of a file of its own: code, store and the six new
    // prices of the normal table, its own rule.
    config::ImportLayout layout;
    layout.LinhaCabecalho = 1;
    layout.NumeroAba = 1;
    layout.ColCodigo = "A";
    layout.ColEmpresa = "B";
    layout.TabNormal.RegraPrecoCalculo = 1;
    std::vector<workbook::test::WrittenCell> cells{{2, 1, 1000001.0}, {2, 2, "VORTA"}};
    for (int i = 0; i < 6; ++i) {
        layout.TabNormal.ColPreco[static_cast<std::size_t>(i)] = std::string(1, char('C' + i));
        cells.push_back({2, 3 + i, 200.0 + i});
    }
    config::GravarColunas(layout, folder.path() / "layout.ini");
    workbook::test::writeXlsx(folder.path() / "precos.xlsx", {{"Precos", cells}});
    const CommandResult imported =
        batchCommand(installation + " --spreadsheet " + (folder.path() / "precos.xlsx").string() +
                     " --config " + (folder.path() / "layout.ini").string() + " --nao-calcular");
    EXPECT_EQ(imported.status, 0) << imported.out;
    EXPECT_NE(imported.out.find("\"Precos\": [200, 201, 202, 203, 204, 205]"), std::string::npos)
        << imported.out;

    EXPECT_EQ(batchCommand(installation + " --list /nowhere.xml").status, 1);
    EXPECT_EQ(batchCommand(installation + " --password=segredo --list x").status, 2);
}

}  // namespace
}  // namespace pravec::batch
