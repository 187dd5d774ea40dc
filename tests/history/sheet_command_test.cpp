// pravec-sheet --historico and --lojas on a small installation: the history of the product on the
// sheet as the trail holds it, and each store's figures as that store's own sheet shows them, with
// the stores that have none saying why.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/temp_folder.h"
#include "product/installation.h"
#include "support/command.h"

namespace pravec::history::test {
namespace {

using product::test::Installation;
using product::test::kClerk;
using product::test::Product;
using testsupport::CommandResult;

CommandResult sheet(const std::string& arguments) {
    return testsupport::runCommand(PRAVEC_SHEET, arguments);
}

// The "value" of a field of the sheet in pravec-sheet's JSON.
std::string value(const std::string& json, const std::string& field) {
    // The field name is matched together with the start of its "text" entry, so the same name
    // elsewhere in the output does not count. A field that is absent gives a "(no ...)" string,
    // which then shows up in the caller's failed comparison.
    const std::size_t at = json.find("\"" + field + "\": {\"text\": ");
    if (at == std::string::npos)
        return "(no " + field + ")";
    // 9 is the length of the searched key with its quotes, colon and space. The text up to the
    // next comma is returned, so "value": 320, gives 320; a value that itself held a comma would
    // be cut short.
    const std::size_t start = json.find("\"value\": ", at) + 9;
    return json.substr(start, json.find(',', start) - start);
}

// A calculation record with the purchase data the pipeline starts from, written as a save would
// (so the trail gets its row).
std::string record(int code, double pedido, double icms, const char* when, const char* user) {
    // The moment must be written as YYYY-MM-DD HH:MM:SS: its first 10 characters become Data and
    // those from offset 11 become Hora. For "2024-02-10 09:15:00" that is 2024-02-10 and 09:15:00.
    // The cash price and margin are saved as 0, and the batch mark and file are set.
    return "INSERT INTO Calculo (Codigo, Data, Hora, Usuario, Pedido, IPI, Frete, ICM_Entrada, "
           "ICM_Saida, Vlr_AVista, Lucro, calculo_lote, arquivo) VALUES (" +
           std::to_string(code) + ", '" + std::string(when, 10) + "', '" + (when + 11) + "', '" +
           user + "', " + std::to_string(pedido) + ", 5, 2, " + std::to_string(icms) +
           ", 18, 0, 0, 'S', 'lista.xml');\n";
}

// Four stores have a database of their own: VORTA and FERNOG with calculations, SOLMI with the
// product only, KARZEL with neither. The others point to a missing file, so one --lojas run meets
// figures, a null calculation and both kinds of error.
TEST(SheetHistoryAndStores, TheHistoryIsTheTrailAndEachStoreIsItsOwnSheet) {
    Installation inst;
    const std::string karzel = inst.addStore("KARZEL");  // without the product
    const int code = 1300001;
    // The six prices rise in steps of 5 from the cash price (300 gives 300, 305 up to 325). Each
    // store gets its own cash price and stock, so figures taken from the wrong store would not
    // match.
    const auto product = [&](double cash, int stock) {
        return Product{.codigo = code,
                       .nome = "PNEU 100/80-18",
                       .fabricante = "RODAVIVA",
                       .estoque = stock,
                       .vorta = {cash, cash + 5, cash + 10, cash + 15, cash + 20, cash + 25}}
            .insert();
    };
    // The UPDATE changes the single Calculo record in place, while the trail gains a row for the
    // insert and another for the update. VORTA's history therefore has two entries, first the one
    // at 310 without a batch mark, then the one at 0 from lista.xml.
    Installation::execute(inst.vorta,
                          product(300, 4) + record(code, 180, 12, "2024-02-10 09:15:00", "ANA") +
                              "UPDATE Calculo SET Data = '2024-03-01', Hora = "
                              "'11:00:00', Usuario = 'BETO', calculo_lote = '', "
                              "arquivo = '', Vlr_AVista = 310 WHERE Codigo = 1300001;\n");
    Installation::execute(inst.fernog,
                          product(320, 7) + record(code, 190, 7, "2024-01-05 16:40:00", "CARLA"));
    // SOLMI gets no Calculo record, hence the empty history and the null last calculation expected
    // below.
    Installation::execute(inst.solmi, product(290, 0));

    // Every other store's database is a file that is not there.
    platform::test::TempFolder folder;
    std::string config = inst.config();
    for (const char* key : {"KARVEL", "LUNDRA", "TIRSOL", "ZELMAR", "ZM-FERNO", "ZM-DORVA", "ZMA-1",
                            "ZMB-1", "OLVENA"})
        config += std::string(key) + "=" + (folder.path() / "ausente.fdb").string() + "\r\n";
    // The unnamed stream is closed at the end of this statement, so the file is complete before a
    // command reads it.
    std::ofstream(folder.path() / "dbconfig.ini", std::ios::binary) << config;
    const std::string installation = "--folder " + folder.path().string() + " --user " + kClerk;

    const CommandResult history = sheet(installation + " --store VORTA --code 1300001 --historico");
    EXPECT_EQ(history.status, 0);
    // The whole list is compared as one text, which also fixes its order, newest first, and that
    // nothing follows the second entry.
    EXPECT_NE(history.out.find(
                  "\"history\": [\n"
                  "    {\"dataHora\": \"2024-03-01T11:00:00\", \"usuario\": \"BETO\", "
                  "\"custoSaida\": 0, \"precos\": [310, 0, 0, 0, 0, 0], \"lucro\": 0, \"lote\": "
                  "false, \"arquivo\": \"\"},\n"
                  "    {\"dataHora\": \"2024-02-10T09:15:00\", \"usuario\": \"ANA\", "
                  "\"custoSaida\": 0, \"precos\": [0, 0, 0, 0, 0, 0], \"lucro\": 0, \"lote\": "
                  "true, \"arquivo\": \"lista.xml\"}\n"
                  "  ]"),
              std::string::npos)
        << history.out;
    const CommandResult none = sheet(installation + " --store SOLMI --code 1300001 --historico");
    EXPECT_NE(none.out.find("\"history\": []"), std::string::npos) << none.out;

    // The run starts from FERNOG, neither the first nor the last store compared, so the checks at
    // the end can tell that the sheet came back to it.
    const CommandResult stores = sheet(installation + " --store FERNOG --code 1300001 --lojas");
    EXPECT_EQ(stores.status, 0) << stores.out;
    // lastCalculation is the JSON text itself, so that SOLMI's case can be the bare word null.
    struct Case {
        const char* store;
        const char* lastCalculation;
        int stock;
    };
    for (const Case& c :
         {Case{"VORTA", "{\"dataHora\": \"2024-03-01T11:00:00\", \"usuario\": \"BETO\"}", 4},
          Case{"FERNOG", "{\"dataHora\": \"2024-01-05T16:40:00\", \"usuario\": \"CARLA\"}", 7},
          Case{"SOLMI", "null", 0}}) {
        // The expected prices, cost and margin are read from a separate run on the store's own
        // sheet. The test thus holds the two commands to the same figures without fixing what the
        // pipeline calculates; only the last calculation and the stock are written out here.
        const CommandResult own = sheet(installation + " --store " + c.store + " --code 1300001");
        ASSERT_EQ(own.status, 0) << own.out;
        std::string prices;
        // The last two names start with a capital V, and value() tells upper from lower case.
        for (const char* f :
             {"vlAtual1", "vlAtual2", "vlAtual3", "vlAtual4", "VlAtual5", "VlAtual6"})
            prices += (prices.empty() ? "" : ", ") + value(own.out, f);
        const std::string expected = std::string("{\"loja\": \"") + c.store + "\", \"precos\": [" +
                                     prices + "], \"custoSaida\": " + value(own.out, "eCusto") +
                                     ", \"lucro\": " + value(own.out, "eLucro") +
                                     ", \"ultimoCalculo\": " + c.lastCalculation +
                                     ", \"estoque\": " + std::to_string(c.stock) + "}";
        EXPECT_NE(stores.out.find(expected), std::string::npos) << expected << "\n" << stores.out;
    }
    // KARZEL's database opens but lacks the product, so its error is about the code, unlike
    // KARVEL's, which must name the file that could not be opened.
    EXPECT_NE(
        stores.out.find("{\"loja\": \"KARZEL\", \"erro\": \"Código não encontrado nesta loja.\"}"),
        std::string::npos)
        << stores.out;
    const std::size_t karvel = stores.out.find("{\"loja\": \"KARVEL\", \"erro\": \"");
    ASSERT_NE(karvel, std::string::npos) << stores.out;
    EXPECT_NE(stores.out.find("ausente.fdb", karvel), std::string::npos) << stores.out;
    // Afterwards the sheet is back on the clerk's store and product.
    EXPECT_NE(stores.out.find("\"StoreCode\": \"FERNOG\""), std::string::npos);
    // 320 is FERNOG's cash price; VORTA's is 300 and SOLMI's 290, so this shows that the product
    // was loaded from the right store again.
    EXPECT_EQ(value(stores.out, "vlAtual1"), "320");
    // The comparison's own dialogs were kept from the clerk.
    const std::size_t messages = stores.out.find("\"messages\": [");
    // The search runs from the messages list onwards. A dialog that leaked into the messages would
    // be found before "stores"; the first match allowed is KARZEL's error inside the stores list.
    EXPECT_GT(stores.out.find("Código não encontrado", messages), stores.out.find("\"stores\": ["))
        << stores.out;
}

TEST(ReportCommand, WritesTheReportOfTheStoreAndRefusesWhatIsNoPeriodOrFile) {
    Installation inst;
    // The price of 20 lies before the period and only serves as the one to compare with. The
    // change to 22 on 3 March falls inside it, which makes the single row expected.
    Installation::execute(
        inst.fernog,
        "INSERT INTO log_calculo (codigo, usuario, data_hora, Vlr_AVista) VALUES (1500001, 'ANA', "
        "'2024-02-01 10:00:00', 20);\n"
        "INSERT INTO log_calculo (codigo, usuario, data_hora, Vlr_AVista) VALUES (1500001, 'ANA', "
        "'2024-03-03 10:00:00', 22);\n");
    platform::test::TempFolder folder;
    std::ofstream(folder.path() / "dbconfig.ini", std::ios::binary) << inst.config();
    const std::string installation = "--folder " + folder.path().string() + " --user " + kClerk;
    const auto file = folder.path() / "precos.xlsx";

    const CommandResult written =
        testsupport::runCommand(PRAVEC_REPORT, installation +
                                                   " --store FERNOG --de 01/03/2024 "
                                                   "--ate 31/03/2024 --arquivo " +
                                                   file.string());
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.out, "{\"file\": \"" + file.string() + "\", \"rows\": 1}\n");
    std::ifstream in(file, std::ios::binary);
    // An .xlsx file is a ZIP archive, and those start with the letters PK. The array starts as
    // zeros, so a missing or empty file fails the comparison instead of reading stray bytes.
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "PK");  // a workbook
    // VORTA, the default store, changed nothing.
    EXPECT_NE(testsupport::runCommand(PRAVEC_REPORT, installation +
                                                         " --de 01/03/2024 --ate 31/03/2024 "
                                                         "--arquivo " +
                                                         file.string())
                  .out.find("\"rows\": 0"),
              std::string::npos);

    struct Refusal {
        const char* arguments;
        const char* why;
    };
    // Each line of arguments has one fault: a missing end, a day that does not exist, an end
    // before the start, a wrong extension, an unknown store. The last two use a period of a single
    // day, which is valid, so the period cannot be the reason for their refusal.
    for (const Refusal& r : {
             Refusal{"--de 01/03/2024 --arquivo r.xlsx", "falta --ate"},
             Refusal{"--de 31/02/2024 --ate 01/03/2024 --arquivo r.xlsx",
                     "--de precisa de uma data DD/MM/AAAA"},
             Refusal{"--de 02/03/2024 --ate 01/03/2024 --arquivo r.xlsx", "--ate é antes de --de"},
             Refusal{"--de 01/03/2024 --ate 01/03/2024 --arquivo r.txt",
                     "--arquivo precisa de um nome .xlsx ou .csv"},
             Refusal{"--store LUGAR --de 01/03/2024 --ate 01/03/2024 --arquivo r.csv",
                     "loja desconhecida LUGAR"},
         }) {
        const CommandResult refused =
            testsupport::runCommand(PRAVEC_REPORT, installation + " " + r.arguments, true);
        // Status 2 sets a refusal apart from the 0 of a written report, even one with no rows.
        EXPECT_EQ(refused.status, 2) << r.arguments;
        EXPECT_NE(refused.out.find(r.why), std::string::npos) << refused.out;
    }
}
}  // namespace
}  // namespace pravec::history::test
