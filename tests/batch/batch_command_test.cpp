// pravec-batch on an installation folder: a list file run to its end, printed as JSON, its
// preview, and the exit status of a run that does not take place; an undo of a run, and the list
// of changed prices of a run and of a preview.

#include <gtest/gtest.h>

#include <fstream>

#include "batch/list_file.h"
#include "config/import_layout.h"
#include "platform/temp_folder.h"
#include "product/installation.h"
#include "saving/family.h"
#include "support/command.h"
#include "workbook/fixtures.h"
#include "workbook/workbook.h"

namespace pravec::batch {
namespace {

using F = ListField;
using product::test::Installation;
using product::test::kClerk;
using product::test::Product;
using testsupport::CommandResult;

// The arguments go over as one string, so callers put the separating blank before each option
// themselves. The third argument of runCommand stays at its default here; the two runs that need
// it set to true call runCommand directly.
CommandResult batchCommand(const std::string& arguments) {
    return testsupport::runCommand(PRAVEC_BATCH, arguments);
}

TEST(BatchCommandLine, RunsAListFileAndPrintsTheResultList) {
    Installation inst;
    // insert() gives SQL text, so the product and the UPDATE go to the store's database as one
    // script. The UPDATE has no WHERE and puts every product of that database on table 'NR'.
    Installation::execute(inst.vorta, Product{.codigo = 1000001,
                                              .nome = "PNEU",
                                              .fabricante = "FAB",
                                              .vorta = {90, 91, 92, 93, 94, 95}}
                                              .insert() +
                                          "UPDATE Produtos SET Tabela = 'NR';\n");
    platform::test::TempFolder folder;
    // The stream is a temporary: it is closed, and the file complete, at the end of this
    // statement, before the program that reads it is started.
    std::ofstream(folder.path() / "dbconfig.ini", std::ios::binary) << inst.config();
    const std::string installation = "--folder " + folder.path().string() + " --user " + kClerk;

    ListRecord r;
    // This one record serves three lists. Later steps overwrite only the new prices or the store
    // and save again to the same path, so whatever they don't set carries over from here.
    r.set(F::Codigo, 1000001);
    r.set(F::Empresa, "VORTA");
    r.set(F::RegraPrecoCalculo, 1);
    // NovoPreco counts from 1, so the new prices are 101 to 106. They differ from the 90 to 95 in
    // the database, which tells a price taken from the list from one left as it was.
    for (int i = 1; i <= 6; ++i)
        r.set(NovoPreco(i), 100.0 + i);
    const auto list = folder.path() / "lista.xml";
    SaveListFile({r}, list);

    // With --nao-calcular the prices printed are those the list brings, 101 to 106. This run
    // really writes them, and the previews below rely on finding them as the current prices.
    const CommandResult done = batchCommand(installation + " --list " + list.string() +
                                            " --aplicar-precos --nao-calcular");
    EXPECT_EQ(done.status, 0) << done.out;
    // Each fragment is looked for on its own, so the test holds the keys and the spacing inside a
    // fragment but not the order of the fragments in the output.
    for (const char* expected :
         {"\"ran\": true", "\"Calculado\": \"SIM\"", "\"Precos\": [101, 102, 103, 104, 105, 106]"})
        EXPECT_NE(done.out.find(expected), std::string::npos) << expected << "\n" << done.out;

    // A preview: what the list would write, 20 % lower and so highlighted, and nothing written
    // (a second preview starts from the same prices).
    for (int i = 1; i <= 6; ++i)
        r.set(NovoPreco(i), 80.0 + i);
    SaveListFile({r}, list);
    // The first price goes from 101 to 81, a drop of 20 / 101 = 19.8 %, and the last from 106 to
    // 86, 18.9 %. Both are beyond the 15 of --queda-maxima, hence the highlight. Had the first
    // round written anything, the second would show 81 to 86 under PrecosAtuais.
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
    // Without --simular the limit on the drop is refused, with status 2. A run that is turned down
    // for what its list holds ends with 1, as the next step shows, so callers can tell the two
    // apart.
    EXPECT_EQ(batchCommand(installation + " --list " + list.string() + " --queda-maxima 5").status,
              2);

    // A list of another store: nothing runs, and the status says so.
    r.set(F::Empresa, "SOLMI");
    // Same path, so the list of the previews is gone. The store is the one field that changed: the
    // record still has code 1000001 and the prices 81 to 86.
    SaveListFile({r}, list);
    const CommandResult refused = batchCommand(installation + " --list " + list.string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("\"ran\": false"), std::string::npos) << refused.out;
    // The accented text is compared byte for byte, so the program has to print in the encoding
    // this source is compiled with.
    EXPECT_NE(refused.out.find("Cálculo não realizado."), std::string::npos) << refused.out;

    // A spreadsheet imported with the layout of a file of its own: code, store and the six new
    // prices of the normal table, its own rule.
    config::ImportLayout layout;
    // Titles in row 1 put the first line to import in row 2, which is where the cells below are
    // written. Worksheets count from 1 as well.
    layout.LinhaCabecalho = 1;
    layout.NumeroAba = 1;
    layout.ColCodigo = "A";
    layout.ColEmpresa = "B";
    layout.TabNormal.RegraPrecoCalculo = 1;
    // A cell is row, column, value, with both positions counted from 1: {2, 1} is A2, the code,
    // and {2, 2} is B2, the store.
    std::vector<workbook::test::WrittenCell> cells{{2, 1, 1000001.0}, {2, 2, "VORTA"}};
    for (int i = 0; i < 6; ++i) {
        // The layout names columns by letter and the written cells by number, and the two must
        // stay in step: i = 0 gives "C" and column 3, i = 5 gives "H" and column 8. The prices are
        // 200 to 205.
        layout.TabNormal.ColPreco[static_cast<std::size_t>(i)] = std::string(1, char('C' + i));
        cells.push_back({2, 3 + i, 200.0 + i});
    }
    config::GravarColunas(layout, folder.path() / "layout.ini");
    workbook::test::writeXlsx(folder.path() / "precos.xlsx", {{"Precos", cells}});
    // There is no --aplicar-precos here, and the result shows the prices of the sheet all the
    // same: the price columns come from the layout file given with --config.
    const CommandResult imported =
        batchCommand(installation + " --spreadsheet " + (folder.path() / "precos.xlsx").string() +
                     " --config " + (folder.path() / "layout.ini").string() + " --nao-calcular");
    EXPECT_EQ(imported.status, 0) << imported.out;
    EXPECT_NE(imported.out.find("\"Precos\": [200, 201, 202, 203, 204, 205]"), std::string::npos)
        << imported.out;

    // A workbook built to take the program down ends with its message and status 1.
    std::string deep =
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
        "<office:spreadsheet><table:table><table:table-row><table:table-cell><text:p>";
    // The elements are left open, yet the message expected below speaks of the nesting and not of
    // missing end tags. The reader must therefore stop on the depth while it is still going down,
    // before it reaches the end of the text.
    for (int i = 0; i < 100000; ++i)
        deep += "<text:span>";
    workbook::test::writeZip(
        folder.path() / "fundo.ods",
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", deep}});
    // The layout file of the import before is used again, so the workbook is what makes this run
    // fail.
    const CommandResult hostile = testsupport::runCommand(
        PRAVEC_BATCH,
        installation + " --spreadsheet " + (folder.path() / "fundo.ods").string() + " --config " +
            (folder.path() / "layout.ini").string(),
        true);
    EXPECT_EQ(hostile.status, 1) << hostile.out;
    // The message has to name both the workbook and the part inside it that could not be read.
    EXPECT_NE(hostile.out.find("\"fundo.ods\" está danificado (a parte \"content.xml\" não é um "
                               "XML válido: elementos aninhados fundo demais"),
              std::string::npos)
        << hostile.out;

    const auto huge = folder.path() / "enorme.xml";
    // resize_file needs a file that exists, so an empty one is made and closed first.
    std::ofstream(huge).close();
    // 300 << 20 is 314,572,800 bytes, or 300 MiB. Growing the file this way fills it with zeros
    // without the test having to write them. The content is no list either, but the refusal must
    // name the size.
    std::filesystem::resize_file(huge, std::uintmax_t(300) << 20);
    const CommandResult tooLarge =
        testsupport::runCommand(PRAVEC_BATCH, installation + " --list " + huge.string(), true);
    EXPECT_EQ(tooLarge.status, 1) << tooLarge.out;
    EXPECT_NE(tooLarge.out.find("é grande demais para ser um arquivo de lista"), std::string::npos)
        << tooLarge.out;

    // A list that does not exist is a run that fails, status 1. The line after it also names a
    // list the test did not make, yet gets 2: the password option is refused before the list
    // matters.
    EXPECT_EQ(batchCommand(installation + " --list /nowhere.xml").status, 1);
    EXPECT_EQ(batchCommand(installation + " --password=segredo --list x").status, 2);
}

// The steps depend on their order. The preview has to see the prices 90 to 95, so it comes before
// the run; the undo needs the prices the run kept; and the last undo needs a product, 1000004,
// that no run has touched.
TEST(BatchCommandLine, UndoesARunAndListsTheChangedPrices) {
    Installation inst;
    std::string sql;
    // One number seeds six neighbouring prices: 90 gives 90 to 95. The first element spells out
    // std::pair and so fixes the type for the braced ones after it.
    for (const auto& [code, cash] : {std::pair{1000001, 90.0}, {1000002, 20.0}, {1000004, 40.0}})
        sql += Product{.codigo = code,
                       .nome = "PRODUTO " + std::to_string(code),
                       .fabricante = "FAB",
                       .vorta = {cash, cash + 1, cash + 2, cash + 3, cash + 4, cash + 5}}
                   .insert();
    Installation::execute(inst.vorta, sql + "UPDATE Produtos SET Tabela = 'NR';\n");
    platform::test::TempFolder folder;
    std::ofstream(folder.path() / "dbconfig.ini", std::ios::binary) << inst.config();
    const std::string installation = "--folder " + folder.path().string() + " --user " + kClerk;
    // Reads the first and the last price from the database at the time of each call, as text such
    // as "90.00|95.00". front() needs a row, so the code asked for must exist.
    auto prices = [&](int code) {
        return saving::test::rows(
                   inst.vorta,
                   "SELECT Vorta1, Vorta6 FROM Produtos WHERE Codigo = " + std::to_string(code))
            .front();
    };

    // 1000001 gets new prices; 1000002 is listed with the prices it has.
    std::vector<ListRecord> rows(2);
    // Row 0 gets 101 to 106. Row 1 gets 19 + 1 to 19 + 6, which is 20 to 25, exactly what 1000002
    // already costs. CodRef is the product's own code in both rows.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        rows[k].set(F::Codigo, k == 0 ? 1000001 : 1000002);
        rows[k].set(F::CodRef, rows[k].integer(F::Codigo));
        rows[k].set(F::Empresa, "VORTA");
        rows[k].set(F::RegraPrecoCalculo, 1);
        for (int i = 1; i <= 6; ++i)
            rows[k].set(NovoPreco(i), (k == 0 ? 100.0 : 19.0) + i);
    }
    const auto list = folder.path() / "lista.xml";
    SaveListFile(rows, list);
    const std::string run =
        installation + " --list " + list.string() + " --aplicar-precos --nao-calcular";

    // The preview's list, a bare name: into the list folder, only the row that would change.
    const CommandResult preview = batchCommand(run + " --simular --alteracoes previa.csv");
    EXPECT_EQ(preview.status, 0) << preview.out;
    // The folder ListaCalculo is not made by the test; it has to be there after the command.
    const auto csvFile = folder.path() / "ListaCalculo" / "previa.csv";
    // The path goes into the expected JSON as it stands, without escapes, which holds while the
    // temporary folder's name has no quote or backslash. One row is counted although the list has
    // two.
    EXPECT_NE(
        preview.out.find("\"changes\": {\"file\": \"" + csvFile.string() + "\", \"rows\": 1}"),
        std::string::npos)
        << preview.out;
    std::ifstream in(csvFile, std::ios::binary);
    const std::string csv{std::istreambuf_iterator<char>(in), {}};
    // Skips the title line and compares all the rest, so a second row would fail the test too. The
    // percentage is (101 - 90) / 90 = 12.22 %, written with a decimal comma, and the six pairs are
    // each old price before new.
    EXPECT_EQ(csv.substr(csv.find("\r\n") + 2),
              "1000001;PRODUTO 1000001;NORMAL;90,00;101,00;12,22;91,00;102,00;92,00;103,00;"
              "93,00;104,00;94,00;105,00;95,00;106,00\r\n");

    // The run, its prices kept, its list given with a folder: there, the prices before the run
    // beside those after it.
    const auto xlsx = folder.path() / "alteracoes.xlsx";
    // --guardar-precos is what makes the undo below possible. Because of the full path the file
    // goes to that folder and not to ListaCalculo.
    const CommandResult done =
        batchCommand(run + " --guardar-precos --alteracoes " + xlsx.string());
    EXPECT_EQ(done.status, 0) << done.out;
    // An assertion that ends the test: if the run wrote nothing, finding 90 again after the undo
    // would prove nothing.
    ASSERT_EQ(prices(1000001), "101.00|106.00");
    const auto sheet = workbook::OpenWorksheet(xlsx, 1);
    std::string line;
    // Row 2 is the first below the titles. D and E are the old and new first price, O and P the
    // old and new last one, so the check spans both ends of the six pairs.
    for (const char* col : {"A", "D", "E", "O", "P"})
        line += workbook::CellText(sheet->cell(col, 2)) + " ";
    EXPECT_EQ(line, "1000001 90 101 95 106 ");
    // A default CellValue stands for an empty cell. Row 3 is where 1000002 would be if unchanged
    // products were listed.
    EXPECT_EQ(sheet->cell("A", 3), workbook::CellValue{}) << "only the changed row";

    // The undo of the run's working list, which names the run: the prices of before the run,
    // read back.
    const auto working = folder.path() / "ListaCalculo" / "CalcTemp.xml";
    const CommandResult undone =
        batchCommand(installation + " --list " + working.string() + " --desfazer");
    EXPECT_EQ(undone.status, 0) << undone.out;
    EXPECT_NE(undone.out.find("\"undone\": true"), std::string::npos) << undone.out;
    EXPECT_NE(undone.out.find("{\"Codigo\": 1000001, \"Precos\": [90, 91, 92, 93, 94, 95]}"),
              std::string::npos)
        << undone.out;
    // Back from 101 and 106 to the prices the product was inserted with. 1000002 had the same
    // prices before and after the run, and the undo must leave it there.
    EXPECT_EQ(prices(1000001), "90.00|95.00");
    EXPECT_EQ(prices(1000002), "20.00|25.00");

    // A list without kept prices: told, nothing written, and the status says so.
    rows[0].set(F::Codigo, 1000004);
    // The reference has to change along with the code. Otherwise the row would still point to
    // 1000001, whose prices the run above did keep.
    rows[0].set(F::CodRef, 1000004);
    SaveListFile({rows[0]}, list);
    // Takes the list saved just above and not the working list, so that the undo meets a product
    // without kept prices.
    const CommandResult nothing =
        batchCommand(installation + " --list " + list.string() + " --desfazer");
    EXPECT_EQ(nothing.status, 1) << nothing.out;
    for (const char* expected : {"\"undone\": false", "\"withoutSnapshot\": [1000004]",
                                 "Nenhuma família da lista tem preço anterior guardado"})
        EXPECT_NE(nothing.out.find(expected), std::string::npos) << expected << "\n" << nothing.out;
    // The failed undo must not have put zeros or other values in place of the prices.
    EXPECT_EQ(prices(1000004), "40.00|45.00");

    // An undo goes neither with a preview, nor with keeping prices, nor with a list of changes,
    // and such a list has to be .csv or .xlsx. The list file itself exists and is readable, so
    // status 2 can come from the options alone.
    for (const char* refused : {" --desfazer --simular", " --desfazer --guardar-precos",
                                " --alteracoes lista.txt", " --desfazer --alteracoes a.csv"})
        EXPECT_EQ(batchCommand(installation + " --list " + list.string() + refused).status, 2)
            << refused;
}

}  // namespace
}  // namespace pravec::batch
