// The spreadsheet import on a real installation: workbooks written by a spreadsheet program
// (tests/workbook/data: the same lines as .xlsx, .xls and .ods, the lines on worksheet 2) and
// workbooks the tests write, read into a batch window on a connection to the head store, without
// the main window, through the command "Importar Excel" with its dialogs and through the steps a
// headless caller runs.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "batch/tfrm_lote.h"
#include "config/import_layout.h"
#include "platform/error.h"
#include "product/installation.h"
#include "support/recording_status.h"
#include "workbook/fixtures.h"

namespace pravec::batch {
namespace {

using product::test::Installation;
using product::test::Product;
using toolkit::ModalResult;
using workbook::CellValue;
using workbook::test::WrittenCell;
using F = ListField;

// PRAVEC_WORKBOOK_DATA is a macro that has to be a string constant, defined when the tests are
// built.
std::filesystem::path data(const char* name) {
    return std::filesystem::path(PRAVEC_WORKBOOK_DATA) / name;
}

// 5000123 refers to 1000123 and so belongs to it, on table '50'; the codes below 5000000 are on
// table 'NR'. 1000125 and 5000123 are given no prices of their own.
const std::string kRows =
    Product{.codigo = 1000123, .nome = "PNEU", .fabricante = "FAB", .vorta = {20, 21, 22, 23, 19}}
        .insert() +
    Product{.codigo = 5000123, .referencia = 1000123, .nome = "PNEU 50", .fabricante = "FAB"}
        .insert() +
    Product{.codigo = 1000124, .nome = "CAMARA", .fabricante = "FAB", .vorta = {8, 9, 9, 9, 8}}
        .insert() +
    Product{.codigo = 1000125, .nome = "OLEO", .fabricante = "FAB"}.insert() +
    "UPDATE Produtos SET Tabela = 'NR' WHERE Codigo < 5000000;\n"
    "UPDATE Produtos SET Tabela = '50' WHERE Codigo >= 5000000;\n";

// The layout of the spreadsheet program's workbooks: titles in row 1, the lines on worksheet 2,
// code, store, price 1 of the normal table and a note in columns A to D.
config::ImportLayout linesLayout() {
    // ColPreco counts from 0 while the price fields count from 1, so ColPreco[0] fills NovoPreco1.
    // Tests take this layout and change one field to get the case they need.
    config::ImportLayout l;
    l.LinhaCabecalho = 1;
    l.NumeroAba = 2;
    l.ColCodigo = "A";
    l.ColEmpresa = "B";
    l.TabNormal.ColPreco[0] = "C";
    l.ColObs = "D";
    return l;
}

// Binary, because the bytes of an .xls are cut and written back by a test below.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the batch window needs of the main window, without it: the application with scripted
// dialogs, the program's folders (config_columns.ini and the list folder) in a folder of the
// test's own, and the connection to the head store's database.
struct Host {
    // The folders are redirected first, so that a window made on this host finds its configuration
    // and list folder in the temporary one.
    explicit Host(const std::string& database) {
        platform::redirectFolders(folder.path());
        app.setDialogs(dialogs);
        testsupport::TempDatabases::connect(store.AIBZEPH, database);
    }
    // The redirection is not tied to this object and would outlast it, leaving later tests with a
    // folder that is gone. The destructor's body runs before the members are destroyed, so the
    // folder still exists at this point.
    ~Host() { platform::redirectFolders(std::nullopt); }
    // A copy would end the redirection when it was destroyed, while the first host was still in
    // use.
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Declared first and thus destroyed last, after the connection and the application.
    platform::test::TempFolder folder;
    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    toolkit::Application app;
    data::Database store;
};

// The installation is shared by the suite, while host, flags, status line and window are new for
// each test. A test calls batchWindow first, then either importFails or a click on Button1, and
// looks at the list, the flags, the dialogs and the status texts.
class Import : public product::test::InstallationTest {
  protected:
    // The base class has to run first: inst is used right after it. The products are inserted once
    // for the whole suite.
    static void SetUpTestSuite() {
        InstallationTest::SetUpTestSuite();
        Installation::execute(inst->vorta, kRows);
    }

    // A batch window for `store` on the main window's connection, with `layout` in
    // config_columns.ini beside the executable.
    TFrmLote& batchWindow(const config::ImportLayout& layout, const std::string& store = "VORTA") {
        // The layout must be on disk before the import is prepared, since that is where the window
        // gets it from.
        config::GravarColunas(layout, config::ConfigColumnsPath());
        // A second call replaces the window, so references from an earlier call are then dangling.
        // Flags, status line and dialogs belong to the fixture and carry over from one window to
        // the next.
        frm = std::make_unique<TFrmLote>(w.app, w.store, flags,
                                         BatchContext{.EmpresaLote = store, .Status = &status});
        return *frm;
    }
    // What the headless batch runs: the steps without the dialogs of the command.
    std::string importFails(const std::filesystem::path& file) {
        // The preparation must come before the import: it takes in the layout and asks about the
        // previous prices. Needs a window from batchWindow. Only Error is turned into text; any
        // other exception goes on and fails the test.
        try {
            frm->import().PrepararImportacao();
            frm->import().ImportarPlanilha(file);
        } catch (const Error& e) {
            return e.what();
        }
        // A text no error message has, so that success and failure can be compared in the same
        // way.
        return "(no error)";
    }
    std::vector<int> codes() const {
        std::vector<int> out;
        // The codes come in list order, so comparing the whole vector checks number, order and
        // content at once.
        for (const ListRecord& r : frm->csDados().rows())
            out.push_back(r.integer(F::Codigo));
        return out;
    }
    bool visible(const char* field) const { return frm->DBGrid1().column(field).visible; }
    std::filesystem::path path(const char* name) const { return w.folder.path() / name; }

    // Members are destroyed in reverse order: the window goes first, while the application, the
    // connection, the flags and the status line it was given are still alive. Moving frm up would
    // break that.
    Host w{inst->vorta};
    BatchFlags flags;
    testsupport::RecordingStatusLine status;
    std::unique_ptr<TFrmLote> frm;
};

TEST_F(Import, TheSameLinesGiveTheSameListFromEveryKindOfWorkbook) {
    struct Case {
        const char* store;
        int code;
        std::vector<std::string> messages;
    };
    // Row 2 holds 12,5 as a number, row 3 the text "12,50"; row 5 has no code (the store VORTA)
    // and ends the import before row 6.
    const Case cases[] = {
        {"VORTA", 1000123, {"Código 0 não encontrado"}},
        {"LUNDRA", 1000124, {}},  // written " lundra "
    };
    // Two stores by three formats, six imports in all. The same sheet gives a different row for
    // each store, because lines of other stores are passed over. " lundra " has to match LUNDRA,
    // so blanks and case in the store cell do not count.
    for (const Case& c : cases) {
        std::vector<ListRecord> first;
        for (const char* file : {"linhas.xlsx", "linhas.xls", "linhas.ods"}) {
            SCOPED_TRACE(std::string(c.store) + " " + file);
            TFrmLote& b = batchWindow(linesLayout(), c.store);
            b.csDados().append(ListRecord{});  // the import replaces the list
            // The dialogs are kept over the rounds; without this the messages of the import before
            // would be compared again.
            w.dialogs->clear();
            // No answer: the box's default, No.
            EXPECT_EQ(importFails(data(file)), "(no error)");
            EXPECT_EQ(flags.UltimaPlanilha, data(file).string());
            // Stops here if the row is missing, because row(0) below needs one.
            ASSERT_EQ(codes(), std::vector<int>{c.code});
            const ListRecord& r = b.csDados().row(0);
            EXPECT_EQ(r.number(F::NovoPreco1), 12.5);
            EXPECT_EQ(r.text(F::Empresa), c.store);
            EXPECT_TRUE(b.control("btCalcular").enabled());
            // The order matters: the question belongs to the preparation, the messages about
            // single lines to the import after it.
            std::vector<std::string> messages = {"Gostaria de salvar os preços anteriores?"};
            messages.insert(messages.end(), c.messages.begin(), c.messages.end());
            EXPECT_EQ(w.dialogs->messages(), messages);
            // The first format, .xlsx, sets the list the other two must match in every field, not
            // only in the code and price checked above. first starts empty again for each store.
            if (first.empty()) {
                first = b.csDados().rows();
            } else {
                EXPECT_EQ(b.csDados().rows(), first);
            }
        }
        if (c.code == 1000123) {
            // Accents and cedilla must survive the reading. One check is enough, as the lists of
            // the other formats were found equal to this one.
            EXPECT_EQ(first[0].text(F::Obs), "PROMOÇÃO DE VERÃO");
        }
    }
}

TEST_F(Import, TheCommandAsksTheLayoutThenTheFile) {
    config::ImportLayout old = linesLayout();
    // The file on disk has no price column. If a price comes in, it can only be through the layout
    // given in the dialog.
    old.TabNormal.ColPreco[0] = "";
    batchWindow(old);
    toolkit::UserInput in(frm->form());
    // Typed before the command runs; it becomes the percentage of the imported row and makes the
    // column Perc visible.
    in.typeInto(frm->control("eValor"), "5");
    // The clerk gives the price column in the dialog, answers Yes and picks the workbook.
    std::string shownPrice;
    // The function is kept until the click below opens the layout dialog, then plays the clerk
    // inside it. The text is read before anything is typed, so it shows what the dialog opened
    // with. "c" is typed in lower case and must end up as "C" in the layout.
    w.dialogs->answerModal([&](toolkit::Form& f) {
        shownPrice = f.control("eNrPreco1").text();
        toolkit::UserInput dialog(f);
        dialog.choose(f.control("eRegraNr"), "Individual");
        dialog.typeInto(f.control("eNrPreco1"), "c");
        dialog.click(f.control("btOk"));
        return f.modalResult();
    });
    w.dialogs->answer(toolkit::Button::Yes);
    w.dialogs->answerFile(data("linhas.xlsx"));
    // The whole command runs inside this click, so the answers to the dialog, the question and the
    // file choice have to be in place beforehand.
    in.click(frm->control("Button1"));

    EXPECT_EQ(shownPrice, "") << "the dialog shows config_columns.ini as it was";
    EXPECT_EQ(frm->layout().TabNormal.ColPreco[0], "C");
    // Follows from the column typed in the dialog, as the layout read from disk had no prices.
    EXPECT_TRUE(frm->layout().TabNormal.TemPrecos);
    EXPECT_TRUE(flags.LoteAplicarPrecos);
    EXPECT_TRUE(frm->control("eSalvarPrecos").checked());
    EXPECT_TRUE(frm->control("eNaoCalcular").enabled());
    EXPECT_TRUE(visible("NovoPreco1"));
    EXPECT_TRUE(visible("Perc")) << "eValor is 5";
    ASSERT_EQ(codes(), std::vector<int>{1000123});
    EXPECT_EQ(frm->csDados().row(0).integer(F::Perc), 5);
    // "Individual", chosen in the dialog, is rule 1.
    EXPECT_EQ(frm->csDados().row(0).integer(F::RegraPrecoCalculo), 1);
    const auto& shown = w.dialogs->shown();
    // Guards the three index accesses below, which check the order: layout, question, then file.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, toolkit::DialogKind::Modal);
    EXPECT_EQ(shown[1].title, "Confirmação");
    EXPECT_EQ(shown[2].kind, toolkit::DialogKind::OpenFile);
    // The first text names the file being read, and the last entry shows the status line put away
    // again.
    EXPECT_EQ(status.asked.front(), "Lendo a planilha linhas.xlsx");
    EXPECT_EQ(status.asked.back(), "(hidden)");

    // The next import starts the file dialog on the last workbook; cancelled, it changes no row.
    w.dialogs->answerModal([](toolkit::Form& f) {
        toolkit::UserInput(f).click(f.control("btOk"));
        return f.modalResult();
    });
    // Only the layout dialog has an answer this time. The file dialog finds none and counts as
    // cancelled, so the list from the first import must still be there.
    in.click(frm->control("Button1"));
    EXPECT_EQ(frm->OpenDialog1FileName(), data("linhas.xlsx"));
    EXPECT_EQ(codes(), std::vector<int>{1000123});
}

TEST_F(Import, ALayoutWithoutPricesAsksNothingAndHidesThePrices) {
    config::ImportLayout l = linesLayout();
    l.TabNormal.ColPreco[0] = "";
    TFrmLote& b = batchWindow(l);
    b.csDados().append(ListRecord{});
    // "Ok", then the file dialog is cancelled: the options follow the layout, the list stays.
    w.dialogs->answerModal([](toolkit::Form& f) {
        toolkit::UserInput(f).click(f.control("btOk"));
        return f.modalResult();
    });
    toolkit::UserInput(b.form()).click(b.control("Button1"));
    EXPECT_FALSE(flags.LoteAplicarPrecos);
    EXPECT_TRUE(w.dialogs->messages().empty()) << "no question about previous prices";
    EXPECT_FALSE(b.control("eNaoCalcular").enabled());
    // With no price column the fields of the old and new prices, the lowest price and the
    // percentage have nothing to show; the note column stays.
    for (const char* field : {"Preco1", "NovoPreco1", "NovoPreco6", "PrecoMinimo", "Perc"})
        EXPECT_FALSE(visible(field)) << field;
    EXPECT_TRUE(visible("Obs"));
    // The one row is the blank one appended above. As no file was chosen, no path is remembered
    // either.
    EXPECT_EQ(b.csDados().count(), 1);
    EXPECT_TRUE(flags.UltimaPlanilha.empty());

    // The note alone makes the row.
    EXPECT_EQ(importFails(data("linhas.ods")), "(no error)");
    // The line has no price to bring but does have a note, and is taken for that. Its new price
    // stays 0.
    ASSERT_EQ(codes(), std::vector<int>{1000123});
    EXPECT_EQ(b.csDados().row(0).number(F::NovoPreco1), 0);
}

TEST_F(Import, AFileThatIsNoWorkbookEndsTheImportAndKeepsTheList) {
    // Plain text under a workbook's extension: the name must not be enough to take it for one.
    std::ofstream(path("texto.xlsx")) << "Código;Loja\n1000123;VORTA\n";
    // A readable ZIP archive, but without the parts that make a workbook.
    workbook::test::writeZip(path("vazio.xlsx"), {{"[Content_Types].xml", "<Types/>"}});
    workbook::test::writeZip(path("cifrado.xlsx"),
                             {{"[Content_Types].xml", "<Types/>"},
                              {"xl/workbook.xml", "<workbook/>"},
                              {"xl/worksheets/sheet1.xml", "<worksheet/>"}},
                             "senha");
    // The first third of a real .xls, so the file begins correctly and then breaks off.
    const std::string xls = readAll(data("linhas.xls"));
    std::ofstream(path("cortado.xls"), std::ios::binary) << xls.substr(0, xls.size() / 3);
    struct Case {
        std::filesystem::path file;
        int worksheet;
    };
    // The last two are of another kind: a good workbook that has no worksheet 3, and a path where
    // the test puts no file. Both must end like the damaged files, with a message that names the
    // file.
    const Case cases[] = {
        {path("texto.xlsx"), 2},  {path("vazio.xlsx"), 2}, {path("cortado.xls"), 2},
        {data("linhas.xlsx"), 3}, {path("nada.xlsx"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        config::ImportLayout l = linesLayout();
        l.NumeroAba = c.worksheet;
        TFrmLote& b = batchWindow(l);
        // The row that must survive: the old list may be replaced only once the worksheet could be
        // opened.
        b.csDados().append(ListRecord{});
        w.dialogs->answer(toolkit::Button::No);
        const std::string error = importFails(c.file);
        // rfind with position 0 finds a match only at the very start, so this compares the
        // beginning; the rest of the message depends on what is wrong with the file.
        EXPECT_EQ(error.rfind("Erro: O arquivo \"" + c.file.filename().string() + "\" ", 0), 0u)
            << error;
        EXPECT_EQ(b.csDados().count(), 1) << "the list stays as it was";
        // The path is remembered although the import failed.
        EXPECT_EQ(flags.UltimaPlanilha, c.file.string());
        // The status text and the busy cursor have to be taken back on the way out of an error
        // too.
        EXPECT_EQ(status.asked.back(), "(hidden)");
        EXPECT_EQ(w.app.cursor(), toolkit::Cursor::Default);
    }
}

TEST_F(Import, ALineThatIsNoNumberStopsTheImportWithTheRowsBeforeIt) {
    using Written = decltype(WrittenCell::value);
    using workbook::test::Date;
    using workbook::test::ErrorValue;
    using workbook::test::Formula;
    // In each case one of the two cells is good and the other one is not, so the message can be
    // traced to a single cell.
    struct Case {
        Written code, price;
        std::string error;
    };
    // The texts in the messages are written the Brazilian way: 1000124.5 appears as 1000124,5, and
    // the day number 45353 as 02/03/2024, the second of March. "12.50" is refused since a point
    // separates thousands here.
    const Case cases[] = {
        {1000124.0, "abc", "'abc' não é um valor numérico válido"},
        {1000124.0, "12.50", "'12.50' não é um valor numérico válido"},
        {"12a", 1.0, "'12a' não é um número inteiro válido"},
        {1000124.5, 1.0, "'1000124,5' não é um número inteiro válido"},
        {1000124.0, Date{45353}, "'02/03/2024' não é um valor numérico válido"},
        {Date{45353}, 1.0, "'02/03/2024' não é um número inteiro válido"},
        {1000124.0, Formula{"=1/0", ErrorValue{"#DIV/0!"}},
         "a célula da coluna C tem o erro #DIV/0!: a fórmula dela não pôde ser calculada"},
        {Formula{"=PROCV(1;X;2)", ErrorValue{"#N/A"}}, 1.0,
         "a célula da coluna A tem o erro #N/A: a fórmula dela não pôde ser calculada"},
    };
    for (const Case& c : cases) {
        // Worksheet 2 is read, though the first one is active.
        const std::vector<workbook::test::WrittenSheet> sheets = {
            {"Resumo", {{1, 1, "resumo"}}},
            {"Precos",
             {{2, 1, Formula{"=1000122+1", 1000123.0}},
              {2, 2, "VORTA"},
              {2, 3, "1.234,50"},
              {3, 1, c.code},
              {3, 2, "VORTA"},
              {3, 3, c.price},
              {4, 1, 1000125.0},
              {4, 2, "VORTA"},
              {4, 3, 5.0}}}};
        // True for the cases whose code or price is a formula that ends in an error. They are
        // tried with .ods and .xls, without .xlsx. The formula in row 2 is no obstacle to any
        // format, as it has a proper result.
        const bool error =
            std::holds_alternative<Formula>(c.code) || std::holds_alternative<Formula>(c.price);
        std::vector<std::filesystem::path> files = {path("erro.ods"), path("erro.xls")};
        workbook::test::writeOds(files[0], sheets);
        workbook::test::writeXls(files[1], sheets);
        if (!error) {
            files.push_back(path("erro.xlsx"));
            workbook::test::writeXlsx(files.back(), sheets, {.active = 1});
        }
        for (const auto& file : files) {
            SCOPED_TRACE(c.error + " " + file.filename().string());
            batchWindow(linesLayout());
            w.dialogs->answer(toolkit::Button::No);
            // The line is numbered as the spreadsheet shows it, with the title row counted, so the
            // bad line is 3. Two carriage returns part the reason from the place.
            EXPECT_EQ(importFails(file), "Erro: " + c.error + "\r\rLinha 3 da planilha " +
                                             file.filename().string() + ".");
            // Row 2 was already in and stays; row 4 is good but must not be reached. Its code
            // comes from the result stored with the formula, 1000123.
            ASSERT_EQ(codes(), std::vector<int>{1000123});
            // "1.234,50" is read with the point as thousands separator and the comma as decimal
            // sign.
            EXPECT_EQ(frm->csDados().row(0).number(F::NovoPreco1), 1234.5);
        }
    }
}

TEST_F(Import, ALongImportShowsItsLineAndLetsTheWindowPaint) {
    std::vector<WrittenCell> cells;
    // Rows 2 to 451 make 450 lines, enough for two progress texts.
    for (int row = 2; row <= 451; ++row) {
        cells.push_back({row, 1, 1000000.0 + row});
        cells.push_back({row, 2, std::string("KARVEL")});  // not the window's store: no lookups
    }
    workbook::test::writeXlsx(path("longa.xlsx"), {{"Resumo", {}}, {"Precos", cells}});
    int painted = 0;
    bool busy = true;
    // Counts how often the import lets the window work. busy turns false at the first call that
    // finds another cursor and can't turn true again, so a single lapse is enough to fail.
    w.app.setProcessMessagesHook([&] {
        ++painted;
        busy = busy && w.app.cursor() == toolkit::Cursor::Busy;
    });
    batchWindow(linesLayout());
    EXPECT_EQ(importFails(path("longa.xlsx")), "(no error)");
    // A text comes after every 200 lines: at 201 and 401, while 601 lies beyond the last row, 451.
    EXPECT_EQ(status.asked, (std::vector<std::string>{
                                "Lendo a planilha longa.xlsx", "Importando a linha 201 da planilha",
                                "Importando a linha 401 da planilha", "(hidden)"}));
    EXPECT_GE(painted, 2) << "at least with every progress text";
    EXPECT_TRUE(busy);
    EXPECT_EQ(w.app.cursor(), toolkit::Cursor::Default);
    // All lines belong to another store, so the list is empty and there is nothing to calculate,
    // although the import ended without an error.
    EXPECT_FALSE(frm->control("btCalcular").enabled()) << "no rows came in";
}

TEST_F(Import, ALayoutWithoutTheCodeOrStoreColumnImportsNothing) {
    // The loop goes over pointers to members, so each round blanks one of the two columns and
    // leaves the other set.
    for (auto column : {&config::ImportLayout::ColCodigo, &config::ImportLayout::ColEmpresa}) {
        config::ImportLayout l = linesLayout();
        // A blank instead of an empty string: a column given as spaces counts as not given.
        l.*column = " ";
        batchWindow(l).csDados().append(ListRecord{});
        w.dialogs->answer(toolkit::Button::No);
        const std::string error = importFails(data("linhas.xlsx"));
        EXPECT_EQ(error.rfind("Erro: a configuração das colunas não diz em que coluna está", 0), 0u)
            << error;
        EXPECT_EQ(frm->csDados().count(), 1);
    }
    // A header row no workbook has, at either end of the integers.
    for (int header : {2147483647, 1048576, -1}) {
        // 2147483647 is the largest int, where stepping to the row after it would overflow;
        // 1048576 is the last row of an .xlsx worksheet, with none below it for lines; -1 lies
        // before the first row. Each must be refused before the old list is touched.
        config::ImportLayout l = linesLayout();
        l.LinhaCabecalho = header;
        batchWindow(l).csDados().append(ListRecord{});
        w.dialogs->answer(toolkit::Button::No);
        EXPECT_EQ(
            importFails(data("linhas.xlsx")),
            "Erro: a configuração das colunas diz que o cabeçalho está na linha " +
                std::to_string(header) +
                ", que nenhuma planilha tem. Corrija-a e importe de novo; nada foi importado.");
        EXPECT_EQ(frm->csDados().count(), 1);
    }
}

TEST(ImportCells, PriceTextsAreReadInTheChainsNotation) {
    // A point is accepted between groups of three digits and a comma before the decimals; the
    // groups may be left out, and blanks around the number are ignored. "1.234.567" is thus
    // 1234567.
    const std::pair<const char*, double> numbers[] = {
        {"12,50", 12.5},        {" 1.234,5 ", 1234.5}, {"-3", -3},
        {"1.234.567", 1234567}, {"1234,5", 1234.5},    {"0,05", 0.05},
    };
    for (const auto& [text, number] : numbers)
        EXPECT_EQ(CellNumber(CellValue::ofText(text)), number) << text;
    // Points in the wrong place are refused and not guessed at: "12.50" has two digits after the
    // point, "1234.567" four before it. A comma without decimals, a second comma, a plus sign, a
    // unit and blank text are refused as well.
    for (const char* text : {"12.50", "1.2345", "1234.567", "abc", "", " ", "1,2,3", "+5", "12,",
                             "-", ".123", "12,5 kg"}) {
        EXPECT_THROW(CellNumber(CellValue::ofText(text)), ConvertError) << '"' << text << '"';
    }
    EXPECT_EQ(CellNumber(CellValue::ofNumber(12.5)), 12.5);
    // An empty cell is a price of 0, whereas the blank texts above are errors.
    EXPECT_EQ(CellNumber(CellValue{}), 0);

    EXPECT_EQ(CodigoDaCelula(CellValue{}), 0);
    // Codes treat blank text differently from prices: it is 0, the same as an empty cell.
    EXPECT_EQ(CodigoDaCelula(CellValue::ofText("  ")), 0);
    EXPECT_EQ(CodigoDaCelula(CellValue::ofText(" 1000123 ")), 1000123);
    EXPECT_EQ(CodigoDaCelula(CellValue::ofNumber(1000123)), 1000123);
    EXPECT_THROW(CodigoDaCelula(CellValue::ofText("VERDADEIRO")), ConvertError);
}

}  // namespace
}  // namespace pravec::batch
