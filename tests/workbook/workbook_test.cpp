// The workbook readers: the same lines from .xlsx, .xls and .ods files, those written by a
// spreadsheet program and those the tests write; the .xlsx variants other programs write;
// files that are damaged or no workbook at all; a number's text as the import reads it.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "workbook/fixtures.h"
#include "workbook/workbook.h"

namespace pravec::workbook {
namespace {

using namespace std::string_literals;

using test::WrittenSheet;

// These two shorten the tables of expected values; `num` takes a double, so whole codes such as
// 1000123 go through it as exactly as 12.5 does.
CellValue num(double n) {
    return CellValue::ofNumber(n);
}
CellValue text(std::string t) {
    return CellValue::ofText(std::move(t));
}

// One cell the readers must give back: `column` in the letters that cell() takes, `row` from 1. A
// value of `{}` says the cell must read as an empty CellValue, and the writers below leave such a
// cell out.
struct Expected {
    const char* column;
    int row;
    CellValue value;
};

// The worksheet "Precos" of every fixture of the same lines; a code cell left empty in line 5,
// a line after it.
const std::vector<Expected>& precos() {
    // Static, so the returned reference outlives the call. Entries that hold a value run in row
    // order, then column order, because the writers depend on it. E2 can stand last, out of order,
    // since it is empty and never written. C3 holds "12,50" as text and must not come back as a
    // number.
    static const std::vector<Expected> cells = {
        {"A", 1, text("Código")},
        {"B", 1, text("Loja")},
        {"C", 1, text("Preço")},
        {"D", 1, text("Obs")},
        {"A", 2, num(1000123)},
        {"B", 2, text("VORTA")},
        {"C", 2, num(12.5)},
        {"D", 2, text("promoção de verão")},
        {"A", 3, num(1000124)},
        {"B", 3, text(" lundra ")},
        {"C", 3, text("12,50")},
        {"D", 3, {}},
        {"A", 4, num(5000123)},
        {"B", 4, text("KARVEL")},
        {"C", 4, num(0.1)},
        {"D", 4, num(3)},
        {"A", 5, {}},
        {"B", 5, text("VORTA")},
        {"A", 6, num(1000125)},
        {"B", 6, text("VORTA")},
        {"C", 6, num(1234567.891)},
        {"D", 6, text("abc")},
        {"A", 7, {}},
        {"E", 2, {}},
    };
    return cells;
}

// Turns precos() into sheets for the fixture writers. "Precos" is returned second, which is why
// the tests open worksheet 2 for these lines and worksheet 1 for "Resumo". Empty entries match
// neither branch, so their cells are missing from the file instead of being written blank.
std::vector<WrittenSheet> sameLines() {
    WrittenSheet resumo{"Resumo", {{1, 1, std::string("resumo")}, {1, 2, 2.0}}};
    WrittenSheet lines{"Precos", {}};
    for (const Expected& e : precos()) {
        const int column = ColumnNumber(e.column);
        if (e.value.kind == CellValue::Kind::Number)
            lines.cells.push_back({e.row, column, e.value.number});
        else if (e.value.kind == CellValue::Kind::Text)
            lines.cells.push_back({e.row, column, e.value.text});
    }
    return {resumo, lines};
}

// The same lines as an .ods of the tests' own making: header rows in a group of their own,
// repeated empty cells and the million empty rows at the end that spreadsheet programs write.
std::string odsContent() {
    // Writes one cell of content.xml. A number's paragraph says only "x", so a reader that took
    // the shown text instead of office:value would be caught.
    auto cell = [](const CellValue& v) -> std::string {
        if (v.kind == CellValue::Kind::Number) {
            std::ostringstream n;
            // Seventeen significant digits are enough to bring any double back unchanged; the
            // default of six would turn 1234567.891 into 1.23457e+06.
            n.precision(17);
            n << v.number;
            return "<table:table-cell office:value-type=\"float\" office:value=\"" + n.str() +
                   "\"><text:p>x</text:p></table:table-cell>";
        }
        std::string t = v.text;
        // OpenDocument drops plain spaces at the edges of a paragraph, so they are written as
        // text:s elements. The span splits the word in two, and the reader has to join the pieces
        // back into " lundra ".
        if (t == " lundra ")
            t = "<text:s/>lun<text:span>dra</text:span><text:s/>";
        // The text goes in without XML escaping, so texts in precos() must not contain "&" or "<".
        return "<table:table-cell office:value-type=\"string\"><text:p>" + t +
               "</text:p></table:table-cell>";
    };
    std::string rows;
    // Stops at 6, the last row with a value; row 7 is looked up in the tests to find nothing
    // there.
    for (int row = 1; row <= 6; ++row) {
        std::string cells;
        int next = 1;
        for (const Expected& e : precos()) {
            if (e.row != row || e.value.kind == CellValue::Kind::Empty)
                continue;
            const int column = ColumnNumber(e.column);
            // Fills the gap before a cell with one repeated empty cell. In row 5 the first value
            // is in B: `column` is 2 and `next` is 1, so one empty cell stands for A. Were the
            // cells of a row not in column order, a gap would be missed and later values would
            // shift.
            if (column > next) {
                cells += "<table:table-cell table:number-columns-repeated=\"" +
                         std::to_string(column - next) + "\"/>";
            }
            cells += cell(e.value);
            next = column + 1;
        }
        // Empty cells to the right of the data; row 1 ends at D, so 4 + 1020 gives a full row of
        // 1024 columns.
        cells += "<table:table-cell table:number-columns-repeated=\"1020\"/>";
        const std::string r = "<table:table-row>" + cells + "</table:table-row>";
        // Row 1 sits inside a header group, one level deeper than the others, and must still count
        // as the first row.
        rows += row == 1 ? "<table:table-header-rows>" + r + "</table:table-header-rows>" : r;
    }
    // Six rows are already written, and 6 + 1048570 makes 1048576, the whole height of a sheet. A
    // reader that expanded the repeat into real cells would build over a thousand million of them.
    rows +=
        "<table:table-row table:number-rows-repeated=\"1048570\">"
        "<table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<office:document-content "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
           "<office:body><office:spreadsheet>"
           "<table:table table:name=\"Resumo\"><table:table-column/><table:table-row>"
           "<table:table-cell office:value-type=\"string\"><text:p>resumo</text:p>"
           "</table:table-cell><table:table-cell office:value-type=\"float\" "
           "office:value=\"2\"/></table:table-row></table:table>"
           "<table:table table:name=\"Precos\"><table:table-column "
           "table:number-columns-repeated=\"4\"/>" +
           rows + "</table:table></office:spreadsheet></office:body></office:document-content>";
}

// Binary mode keeps every byte as it is on disk, which the comparison before and after reading
// needs. A file that cannot be opened gives an empty string.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PRAVEC_WORKBOOK_DATA is a macro the build has to define as the folder of the kept workbooks.
std::filesystem::path data(const char* name) {
    return std::filesystem::path(PRAVEC_WORKBOOK_DATA) / name;
}

// GoogleTest makes a new object of this class for each test, so each has its own `folder` member
// and the files it writes are named relative to that.
class WorkbookTest : public ::testing::Test {
  protected:
    // Only joins the name to the folder; nothing is created, so a test can also name a file that
    // does not exist.
    std::filesystem::path path(const char* name) const { return folder.path() / name; }

    // The message of the error that opening the file or reading its first lines raises.
    std::string errorOf(const std::filesystem::path& file, int number = 1) const {
        // Both opening and reading are inside the try, because a fault in a sheet's rows may show
        // only when a cell is asked for. Five rows of column A are read for that. An exception of
        // another type is not caught here and fails the test.
        try {
            const auto sheet = OpenWorksheet(file, number);
            for (int row = 1; row <= 5; ++row)
                sheet->cell("A", row);
        } catch (const WorkbookError& e) {
            return e.what();
        }
        // Returned when nothing was thrown; it matches none of the expected messages, so a damaged
        // file read without complaint fails its case.
        return "(no error)";
    }

    platform::test::TempFolder folder;
};

TEST_F(WorkbookTest, TheSameLinesReadTheSameFromEveryKindOfWorkbook) {
    // One file has sheet 2 active and the next has sheet 1, while both are opened by number: which
    // sheet is active must not change what is read.
    test::writeXlsx(path("shared.xlsx"), sameLines(), {.active = 2});
    test::writeXlsx(path("inline.xlsx"), sameLines(), {.inlineStrings = true, .active = 1});
    test::writeZip(path("own.ods"), {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                     {"content.xml", odsContent()}});
    test::writeXls(path("biff8.xls"), sameLines());
    test::writeXls(path("biff5.xls"), sameLines(), test::Biff::Biff5);
    // Kept in tests/workbook/data, written by LibreOffice from linhas.fods, "Precos" active.
    const std::vector<std::filesystem::path> files = {
        path("shared.xlsx"), path("inline.xlsx"), path("own.ods"),     path("biff8.xls"),
        path("biff5.xls"),   data("linhas.xls"),  data("linhas.xlsx"), data("linhas.ods"),
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        // Content and time are taken before the first open, to be compared after two worksheets of
        // the same file have been read.
        const std::string before = readAll(file);
        const auto modified = std::filesystem::last_write_time(file);
        const auto lines = OpenWorksheet(file, 2);
        // The list ends with E2 after A7, so the reader also has to answer for a row above the one
        // it read last.
        for (const Expected& e : precos())
            EXPECT_EQ(lines->cell(e.column, e.row), e.value) << e.column << e.row;
        const auto resumo = OpenWorksheet(file, 1);
        // Column names are taken in either case and with spaces around them: "a" is A and " B " is
        // B. Row 2 lies below the only row of the sheet and reads as empty.
        EXPECT_EQ(resumo->cell("a", 1), text("resumo"));
        EXPECT_EQ(resumo->cell(" B ", 1), num(2));
        EXPECT_EQ(resumo->cell("A", 2), CellValue{});
        // Read, never written.
        EXPECT_EQ(readAll(file), before);
        EXPECT_EQ(std::filesystem::last_write_time(file), modified);
    }
}

// The files of one sheet in every kind the tests write.
std::vector<std::filesystem::path> everyKind(const std::filesystem::path& folder,
                                             const std::vector<WrittenSheet>& sheets,
                                             bool xlsx = true) {
    // Fixed names in the given folder, so a second call with the same folder would write over the
    // files of the first.
    std::vector<std::filesystem::path> files = {folder / "folha.ods", folder / "folha8.xls",
                                                folder / "folha5.xls"};
    test::writeOds(files[0], sheets);
    test::writeXls(files[1], sheets);
    test::writeXls(files[2], sheets, test::Biff::Biff5);
    // Callers pass false when the sheets hold an ErrorValue, which the .xlsx writer does not
    // write.
    if (xlsx) {
        files.push_back(folder / "folha.xlsx");
        test::writeXlsx(files.back(), sheets);
    }
    return files;
}

TEST_F(WorkbookTest, ACellMeansTheSameInEveryKindOfWorkbook) {
    using test::Date;
    using test::ErrorValue;
    using test::Formula;
    // `written` has the very type of a fixture cell's value, so a case can hold whatever the
    // writers accept; `read` is what every format must give back for it.
    struct Case {
        decltype(test::WrittenCell::value) written;
        CellValue read;
    };
    // A BIFF8 record holds at most 8224 bytes of data, so 9000 characters cannot fit in one.
    const std::string longText(9000, 'x');  // runs on in a CONTINUE record of an .xls
    // Sums with noise in the last digits must equal the clean number: 0.1 + 0.2 is
    // 0.30000000000000004 and 12.5 * 1.1 is 13.750000000000002. Booleans and dates come back as
    // text. For 45353.4375, day 45353 is 02/03/2024 and 0.4375 * 24 is 10.5 hours, read as
    // 10:30:00 with seconds although the cell shows none.
    const Case cases[] = {
        {1000123.0, num(1000123)},
        {12.5, num(12.5)},
        {1234567.891, num(1234567.891)},
        {0.1 + 0.2, num(0.3)},
        {std::string("00123"), text("00123")},
        {std::string("12,50"), text("12,50")},
        {std::string("promoção de verão"), text("promoção de verão")},
        {longText, text(longText)},
        {Formula{"=A1+1", 1000124.0}, num(1000124)},
        {Formula{"=B2*1.1", 12.5 * 1.1}, num(13.75)},
        {Formula{"=\"a\"&\"b\"", std::string("ab")}, text("ab")},
        {Formula{"=\"\"", std::string()}, text("")},
        {true, text("VERDADEIRO")},
        {Date{45353}, text("02/03/2024")},
        {Date{45353.4375}, text("02/03/2024 10:30:00")},
        {Date{36526}, text("01/01/2000")},
    };
    // The merge is row 1, columns 2 to 3: B1 holds the first case's value and C1 is covered by it.
    WrittenSheet sheet{"Casos", {}, {{1, 2, 1, 3}}};
    // Case n goes to row n of column B. The reading loop starts again from 0 and counts the same
    // way, so the two must walk `cases` in the same order.
    int row = 0;
    for (const Case& c : cases)
        sheet.cells.push_back({++row, 2, c.written});
    for (const auto& file : everyKind(folder.path(), {sheet})) {
        SCOPED_TRACE(file.filename().string());
        const auto cells = OpenWorksheet(file, 1);
        row = 0;
        for (const Case& c : cases) {
            ++row;
            const CellValue got = cells->cell("B", row);
            EXPECT_EQ(got, c.read) << "line " << row << ": " << CellText(got);
        }
        // The covered cell must be empty and not repeat the value of B1. Column A is never
        // written, so A1 checks that B's values have not slid left.
        EXPECT_EQ(cells->cell("C", 1), CellValue{}) << "merged into B1";
        EXPECT_EQ(cells->cell("A", 1), CellValue{});
    }
}

// Opens a single table without a name, which kOdsTail closes. What goes between them is the
// content of that table, usually whole rows.
const char* const kOdsHead =
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
    "<office:spreadsheet><table:table>";
const char* const kOdsTail =
    "</table:table></office:spreadsheet></office:body></office:document-content>";

TEST_F(WorkbookTest, AFormulaThatGaveAnErrorIsAnErrorValue) {
    WrittenSheet sheet{"Erros", {}};
    const char* codes[] = {"#DIV/0!", "#N/A", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#NULL!"};
    int row = 0;
    for (const char* code : codes)
        sheet.cells.push_back({++row, 1, test::Formula{"=X()", test::ErrorValue{code}}});
    // The last argument leaves out the .xlsx; error cells of that format are covered by the test
    // of hand-made parts below.
    for (const auto& file : everyKind(folder.path(), {sheet}, false)) {
        SCOPED_TRACE(file.filename().string());
        const auto cells = OpenWorksheet(file, 1);
        row = 0;
        for (const char* code : codes) {
            // The macro evaluates its arguments once, so `row` moves on by one here and the next
            // check looks at the same cell. An error has no text of its own, hence the empty
            // string.
            EXPECT_EQ(cells->cell("A", ++row), CellValue::ofError(code));
            EXPECT_EQ(CellText(cells->cell("A", row)), "");
        }
    }
    // Gnumeric writes a formula's error into an .ods as a text; a text typed in is a text.
    test::writeZip(
        path("gnumeric.ods"),
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"content.xml",
          std::string(kOdsHead) +
              "<table:table-row><table:table-cell table:formula=\"of:=1/0\" "
              "office:value-type=\"string\" office:string-value=\"#DIV/0!\"><text:p>#DIV/0!"
              "</text:p></table:table-cell><table:table-cell office:value-type=\"string\" "
              "office:string-value=\"#N/A\"><text:p>#N/A</text:p></table:table-cell>"
              "</table:table-row>" +
              kOdsTail}});
    const auto gnumeric = OpenWorksheet(path("gnumeric.ods"), 1);
    // Both cells are declared as strings and show an error code; what sets A1 apart is its
    // table:formula attribute, which B1 lacks.
    EXPECT_EQ(gnumeric->cell("A", 1), CellValue::ofError("#DIV/0!"));
    EXPECT_EQ(gnumeric->cell("B", 1), text("#N/A"));
}

TEST_F(WorkbookTest, XlsxOfOtherProgramsPrefixesNoReferencesRichAndInlineStringsFormulas) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string pkg = "http://schemas.openxmlformats.org/package/2006/relationships";
    // Rows and cells without a reference follow the one before: the first two rows are 1 and 2,
    // then r="5" jumps ahead and the next is 6. In row 5 the cell after C5 is D5. The empty styled
    // cell still takes up F2, which puts the single space in G2. The "c" in the extLst belongs to
    // another namespace and is no cell.
    const std::string data =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<x:worksheet xmlns:x=\"" +
        main +
        "\"><x:sheetData>"
        "<x:row>"
        "<x:c t=\"s\"><x:v>0</x:v></x:c>"
        "<x:c t=\"s\"><x:v>1</x:v></x:c>"
        "<x:c t=\"inlineStr\"><x:is><x:t>em linha</x:t></x:is></x:c>"
        "<x:c t=\"inlineStr\"><x:is><x:r><x:t>ri</x:t></x:r><x:r><x:t>co</x:t></x:r></x:is></x:c>"
        "</x:row>"
        "<x:row>"
        "<x:c><x:f>10+2.5</x:f><x:v>12.5</x:v></x:c>"
        "<x:c t=\"str\"><x:f>\"a\"&amp;\"b\"</x:f><x:v>ab</x:v></x:c>"
        "<x:c t=\"b\"><x:v>1</x:v></x:c>"
        "<x:c t=\"e\"><x:v>#N/A</x:v></x:c>"
        "<x:c t=\"s\"><x:v>2</x:v></x:c>"
        "<x:c s=\"3\"/>"
        "<x:c t=\"inlineStr\"><x:is><x:t xml:space=\"preserve\"> </x:t></x:is></x:c>"
        "</x:row>"
        "<x:row r=\"5\"><x:c r=\"C5\"><x:v>1000123</x:v></x:c><x:c><x:v>7</x:v></x:c></x:row>"
        "<x:row><x:c><x:v>1E-3</x:v></x:c></x:row>"
        "</x:sheetData><x:extLst><x:ext uri=\"{x}\"><y:c xmlns:y=\"urn:y\"/></x:ext></x:extLst>"
        "</x:worksheet>";
    // Cells with t="s" point here by position, from 0. Entry 1 joins its runs into "LUNDRA " and
    // leaves out the phonetic text in rPh. In entry 2, _x005F_ stands for an underscore and
    // _x000A_ for a line break, giving "A_B", a new line and "C".
    const std::string shared =
        "<x:sst xmlns:x=\"" + main +
        "\" count=\"3\" uniqueCount=\"3\">"
        "<x:si><x:t>Loja</x:t></x:si>"
        "<x:si><x:r><x:rPr><x:b/></x:rPr><x:t>LUN</x:t></x:r>"
        "<x:r><x:t xml:space=\"preserve\">DRA </x:t></x:r><x:rPh sb=\"0\" eb=\"1\"><x:t>ル</x:t>"
        "</x:rPh></x:si>"
        "<x:si><x:t>A_x005F_B_x000A_C</x:t></x:si>"
        "</x:sst>";
    // Parts must be found through the relationships, not by their usual names: the workbook is
    // book.xml and the strings are strings.xml. Targets come as absolute paths, as relative ones
    // and with ".." inside. The relationships are listed in another order than the sheets, and the
    // sheet order is what counts.
    test::writeZip(
        path("outro.xlsx"),
        {{"_rels/.rels", "<Relationships xmlns=\"" + pkg + "\"><Relationship Id=\"r1\" Type=\"" +
                             rel + "/officeDocument\" Target=\"/xl/book.xml\"/></Relationships>"},
         {"xl/book.xml", "<x:workbook xmlns:x=\"" + main + "\" xmlns:rr=\"" + rel +
                             "\"><x:sheets>"
                             "<x:sheet name=\"Grafico\" sheetId=\"3\" rr:id=\"rId3\"/>"
                             "<x:sheet name=\"Dados\" sheetId=\"2\" rr:id=\"rId1\"/>"
                             "<x:sheet name=\"Outra\" sheetId=\"1\" rr:id=\"rId2\"/>"
                             "</x:sheets></x:workbook>"},
         {"xl/_rels/book.xml.rels",
          "<Relationships xmlns=\"" + pkg +
              "\">"
              "<Relationship Id=\"rId2\" Type=\"" +
              rel +
              "/worksheet\" Target=\"worksheets/../worksheets/outra.xml\"/>"
              "<Relationship Id=\"rId1\" Type=\"" +
              rel +
              "/worksheet\" Target=\"/xl/worksheets/dados.xml\"/>"
              "<Relationship Id=\"rId3\" Type=\"" +
              rel +
              "/chartsheet\" Target=\"chartsheets/sheet1.xml\"/>"
              "<Relationship Id=\"rId4\" Type=\"" +
              rel + "/sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
         {"xl/strings.xml", shared},
         {"xl/worksheets/dados.xml", data},
         {"xl/worksheets/outra.xml",
          "<worksheet xmlns=\"" + main +
              "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>"
              "</worksheet>"}});

    // "Grafico" comes first in the workbook, but its relationship is a chart sheet, so it gets no
    // number and "Dados" is worksheet 1.
    const auto dados = OpenWorksheet(path("outro.xlsx"), 1);
    // A3 stands last on purpose of the check: row 3 is absent from the sheet, and it is asked for
    // after row 6 has been read.
    const Expected cells[] = {
        {"A", 1, text("Loja")},
        {"B", 1, text("LUNDRA ")},
        {"C", 1, text("em linha")},
        {"D", 1, text("rico")},
        {"A", 2, num(12.5)},
        {"B", 2, text("ab")},
        {"C", 2, text("VERDADEIRO")},
        {"D", 2, CellValue::ofError("#N/A")},
        {"E", 2, text("A_B\nC")},
        {"F", 2, {}},
        {"G", 2, text(" ")},
        {"C", 5, num(1000123)},
        {"D", 5, num(7)},
        {"A", 6, num(0.001)},
        {"A", 3, {}},
    };
    for (const Expected& e : cells)
        EXPECT_EQ(dados->cell(e.column, e.row), e.value) << e.column << e.row;
    // "Outra" uses no prefixes yet shares the same strings, so its index 0 is also "Loja".
    EXPECT_EQ(OpenWorksheet(path("outro.xlsx"), 2)->cell("A", 1), text("Loja"));
    // Three sheets are listed, but the message counts two because the chart sheet is left out.
    EXPECT_EQ(errorOf(path("outro.xlsx"), 3),
              "O arquivo \"outro.xlsx\" tem 2 abas: não há a aba 3.");
}

TEST_F(WorkbookTest, ADamagedOrForeignFileSaysWhatIsWrongWithIt) {
    test::writeXlsx(path("bom.xlsx"), sameLines());
    const std::string good = readAll(path("bom.xlsx"));
    std::ofstream(path("texto.xlsx")) << "Código;Loja\n1000123;VORTA\n";
    // A zip keeps its directory at the end, so the first half still starts like a zip but has no
    // list of its parts. It must be called damaged, not foreign.
    std::ofstream(path("cortado.xlsx"), std::ios::binary) << good.substr(0, good.size() / 2);
    const std::string xls = readAll(data("linhas.xls"));
    std::ofstream(path("cortado.xls"), std::ios::binary) << xls.substr(0, 3000);
    test::writeZip(path("pacote.xlsx"), {{"leia-me.txt", "nada"}});
    test::writeZip(path("xml.xlsx"), {{"xl/workbook.xml", "<workbook><sheets>"}});
    test::writeZip(path("senha.xlsx"), {{"xl/workbook.xml", "<workbook/>"}}, "segredo");
    test::writeZip(path("texto.ods"), {{"mimetype", "application/vnd.oasis.opendocument.text"}});
    // The type is right and the content is missing, which has to give another message than the
    // text document above.
    test::writeZip(path("vazio.ods"),
                   {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}});
    std::filesystem::create_directory(path("pasta.xlsx"));

    struct Case {
        std::filesystem::path file;
        int number;
        std::string message;
    };
    // Each message is the beginning of what follows "O arquivo ", and some stop early where the
    // rest is detail, such as the cause found in the cut .xls. "nenhum.xlsx" is never created. The
    // last three ask for sheet numbers out of range on good files, on both sides: 0, and more than
    // the 2 there are.
    const Case cases[] = {
        {path("texto.xlsx"), 1,
         "\"texto.xlsx\" não é uma planilha do Excel (.xlsx, .xls) nem do OpenOffice (.ods)."},
        {path("cortado.xlsx"), 1, "\"cortado.xlsx\" está danificado (incompleto ou corrompido)."},
        {path("cortado.xls"), 1, "\"cortado.xls\" está danificado ("},
        {path("pacote.xlsx"), 1,
         "\"pacote.xlsx\" é um arquivo compactado (zip) sem planilha dentro."},
        {path("xml.xlsx"), 1,
         "\"xml.xlsx\" está danificado (a parte \"xl/workbook.xml\" não é um XML"},
        {path("senha.xlsx"), 1,
         "\"senha.xlsx\" está protegido por senha: salve-o sem senha para importá-lo."},
        {path("texto.ods"), 1, "\"texto.ods\" é um documento do OpenOffice, mas não uma planilha."},
        {path("vazio.ods"), 1, "\"vazio.ods\" está danificado (falta a parte \"content.xml\")."},
        {path("pasta.xlsx"), 1, "\"pasta.xlsx\" é uma pasta, não uma planilha."},
        {path("nenhum.xlsx"), 1, "\"nenhum.xlsx\" não foi encontrado."},
        {path("bom.xlsx"), 3, "\"bom.xlsx\" tem 2 abas: não há a aba 3."},
        {data("linhas.xls"), 0, "\"linhas.xls\" não tem a aba 0: as abas contam a partir de 1."},
        {data("linhas.ods"), 5, "\"linhas.ods\" tem 2 abas: não há a aba 5."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        // rfind from position 0 can match only at the very start, so a result of 0 means the
        // message begins with the expected text; otherwise it is npos.
        EXPECT_EQ(errorOf(c.file, c.number).rfind("O arquivo " + c.message, 0), 0u)
            << errorOf(c.file, c.number);
    }
}

// A BIFF record: its type, length and data.
std::string biffRecord(unsigned type, const std::string& data) {
    const auto length = static_cast<unsigned>(data.size());
    // Type and length are two bytes each, low byte first: type 0x0809 with 16 bytes of data begins
    // 09 08 10 00. Data longer than 65535 bytes would not fit the length, and nothing is split
    // into CONTINUE records here.
    return std::string{static_cast<char>(type & 0xFF), static_cast<char>(type >> 8),
                       static_cast<char>(length & 0xFF), static_cast<char>(length >> 8)} +
           data;
}

TEST_F(WorkbookTest, ADamagedXlsSaysSoAndReadsNothingBeyondItself) {
    // The record that begins a part of the stream: version 0x0600 (BIFF8), then the kind, 5 for
    // the workbook's globals or 0x10 for a worksheet. With zeros to fill it holds 16 bytes, 20
    // with its header.
    auto bof = [](char kind) {
        return biffRecord(0x0809, std::string{0, 6, kind, 0} + std::string(12, '\0'));
    };
    const std::string eof = biffRecord(0x000A, "");
    // A workbook of one worksheet holding these records.
    auto withSheet = [&](const std::string& records) {
        // The sheet's entry in the globals: four bytes for its offset, filled in below, two of
        // flags, then the name as length 1, a byte for 8-bit characters and "a". The s suffix
        // keeps the zeros, at which a plain literal would end.
        const std::string sheet = "\0\0\0\0\0\0\x01\0a"s;
        std::string globals = bof(5) + biffRecord(0x0085, sheet) + eof;
        // The worksheet starts right after the globals: 20 + 13 + 4 = 37 bytes in. One byte is
        // enough for that; longer globals would need more of the offset's four bytes set.
        const auto at = static_cast<char>(globals.size());
        // Skips the first record (20 bytes) and this record's own header (4), landing on the
        // lowest byte of the offset.
        globals[bof(5).size() + 4] = at;
        return test::compoundFile(u"Workbook", globals + bof(0x10) + records + eof);
    };
    // The temporary stream is closed at the end of its statement, so the file is complete before
    // its path is returned.
    auto xls = [&](const char* name, const std::string& content) {
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    };
    test::writeXls(path("bom.xls"), sameLines());
    // Sector numbers count from the end of the 512-byte header and table entries take 4 bytes, so
    // the entry of sector 2 is at 520. Writing 2 there makes the chain endless. This holds only
    // while compoundFile puts the table in sector 0 and the directory in sector 1.
    std::string loop = readAll(path("bom.xls"));
    // The stream's first sector (after the table and the directory) leads to itself.
    loop.replace(512 + 4 * 2, 4, "\x02\0\0\0"s);

    struct Case {
        std::filesystem::path file;
        std::string message;
    };
    // Each file has one fault: a cell pointing to shared text 5 when there are none, a number
    // record of 4 bytes, globals without an end record, and a FILEPASS record, which marks
    // encryption. Two more are told apart by the stream's name alone. The last declares version
    // 0x0400, older than BIFF5.
    const Case cases[] = {
        {xls("laco.xls", loop), "está danificado (cadeia de setores inválida)."},
        {xls("texto-5.xls", withSheet(biffRecord(0x00FD, std::string(6, '\0') + "\x05\0\0\0"s))),
         "está danificado (texto 5 que não existe)."},
        {xls("curto.xls", withSheet(biffRecord(0x0203, std::string(4, '\0')))),
         "está danificado (registro curto)."},
        {xls("sem-fim.xls", test::compoundFile(u"Workbook", bof(5))),
         "está danificado (falta o fim das definições)."},
        {xls("senha.xls", test::compoundFile(u"Workbook", bof(5) + biffRecord(0x002F, "") + eof)),
         "está protegido por senha: salve-o sem senha para importá-lo."},
        {xls("pacote.xls", test::compoundFile(u"EncryptedPackage", "x")),
         "está protegido por senha: salve-o sem senha para importá-lo."},
        {xls("texto.xls", test::compoundFile(u"WordDocument", "x")),
         "não é uma planilha do Excel (é outro documento do Office)."},
        {xls("antigo.xls", test::compoundFile(u"Workbook", biffRecord(0x0809, "\0\x04\x05\0"s))),
         "é de uma versão antiga demais do Excel: salve-o de novo como .xls ou .xlsx."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        // Compared whole, unlike the test before, so the reason in brackets must match as well.
        EXPECT_EQ(errorOf(c.file), "O arquivo \"" + c.file.filename().string() + "\" " + c.message);
    }
}

TEST_F(WorkbookTest, AHostileWorkbookEndsWithAClearMessage) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    // Builds the smallest package around the given sheet XML, so a failure comes from that sheet
    // and not from the parts leading to it.
    auto xlsx = [&](const char* name, const std::string& sheet) {
        test::writeZip(
            path(name),
            {{"xl/workbook.xml", "<workbook xmlns=\"" + main +
                                     "\" xmlns:r=\"http://schemas.openxmlformats.org/"
                                     "officeDocument/2006/relationships\"><sheets><sheet "
                                     "r:id=\"r1\"/></sheets></workbook>"},
             {"xl/_rels/workbook.xml.rels",
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
              "relationships\"><Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/"
              "officeDocument/2006/relationships/worksheet\" Target=\"s.xml\"/></Relationships>"},
             {"xl/s.xml", sheet}});
        return path(name);
    };
    auto ods = [&](const char* name, const std::string& table) {
        test::writeZip(path(name), {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                    {"content.xml", kOdsHead + table + kOdsTail}});
        return path(name);
    };
    // The 100000 spans are never closed; the parser has to stop at its depth limit before it meets
    // the mismatched end tag, or nesting this deep could exhaust the stack.
    std::string deep = "<table:table-row><table:table-cell><text:p>";
    for (int i = 0; i < 100000; ++i)
        deep += "<text:span>";
    deep += "</text:p></table:table-cell></table:table-row>";
    // That is 16777216 spaces; with the markup around them the messages below give it as 17 MB.
    const std::string blanks(16 << 20, ' ');  // 16 MB that deflate to 16 KB

    struct Case {
        std::filesystem::path file;
        std::string message;
    };
    // Messages end where the rest depends on the file, such as the column reached or the
    // compressed size. The entity is tiny because the document type declaration is refused in
    // itself, whatever it would expand to. In the last case row 2 comes after row 3.
    const Case cases[] = {
        {ods("fundo.ods", deep),
         "está danificado (a parte \"content.xml\" não é um XML válido: elementos aninhados fundo "
         "demais na linha 1, coluna "},
        {xlsx("bomba.xlsx", "<worksheet xmlns=\"" + main + "\">" + blanks + "</worksheet>"),
         "não pode ser lido: a parte \"xl/s.xml\" se descompactaria em 17 MB a partir de "},
        {ods("bomba.ods", blanks),
         "não pode ser lido: a parte \"content.xml\" se descompactaria em 17 MB a partir de "},
        {xlsx("entidades.xlsx", "<!DOCTYPE w [<!ENTITY a \"aaaaaaaa\">]><worksheet xmlns=\"" +
                                    main + "\"><sheetData>&a;</sheetData></worksheet>"),
         "está danificado (a parte \"xl/s.xml\" não é um XML válido: declaração de tipo de "
         "documento)."},
        {xlsx("fora.xlsx",
              "<worksheet xmlns=\"" + main +
                  "\"><sheetData><row r=\"3\"/><row r=\"2\"/></sheetData></worksheet>"),
         "está danificado (linha 2: fora de ordem)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const std::string message = "O arquivo \"" + c.file.filename().string() + "\" " + c.message;
        // Only as much of the message as the expected text is long is compared; the full one is
        // printed if they differ.
        EXPECT_EQ(errorOf(c.file).substr(0, message.size()), message) << errorOf(c.file);
    }

    // Repeat counts at the end of the integers: a value over every row and column there are.
    const auto sheet = OpenWorksheet(
        ods("repetida.ods",
            "<table:table-row table:number-rows-repeated=\"9223372036854775807\"><table:table-cell "
            "table:number-columns-repeated=\"99999999999999999999\" office:value-type=\"float\" "
            "office:value=\"1\"/></table:table-row>"),
        1);
    // The row count is the largest signed 64-bit integer and the column count is beyond 64 bits,
    // so adding to them or parsing them carelessly would overflow. They must end at the sheet's
    // edge: XFD1048576 has the value, while one column or one row further is empty.
    EXPECT_EQ(sheet->cell("A", 1), num(1));
    EXPECT_EQ(sheet->cell("XFD", 1048576), num(1));
    EXPECT_EQ(sheet->cell("XFE", 1048576), CellValue{});
    EXPECT_EQ(sheet->cell("A", 1048577), CellValue{});
}

TEST_F(WorkbookTest, ColumnsAreLettersAndRowsCountFromOne) {
    const auto sheet = OpenWorksheet(data("linhas.xlsx"), 2);
    EXPECT_EQ(sheet->cell("b", 2), text("VORTA"));
    // A blank column name and one past the last column both read as empty, while names that are
    // not one to four letters, and row 0, are errors. ZZZZ is column 475254, far beyond XFD.
    EXPECT_EQ(sheet->cell("   ", 2), CellValue{});
    EXPECT_EQ(sheet->cell("ZZZZ", 2), CellValue{});
    EXPECT_THROW(sheet->cell("B2", 2), Error);
    EXPECT_THROW(sheet->cell("ABCDE", 2), Error);
    EXPECT_THROW(sheet->cell("A", 0), Error);
    // Letters are digits in base 26 counted from 1: AB is 1 * 26 + 2 = 28, and XFD is 24 * 676 + 6
    // * 26 + 4 = 16384.
    EXPECT_EQ(ColumnNumber("A"), 1);
    EXPECT_EQ(ColumnNumber("AB"), 28);
    EXPECT_EQ(ColumnNumber("XFD"), 16384);
}

TEST(CellText, ANumberInTheChainsLocaleWithNoDigitsBeyondItsOwn) {
    // Decimal comma, no thousands separators and no noise digits, so 0.1 + 0.2 gives "0,3". The
    // pairs around the switch to exponents show where it lies: 0.00001234 is written out but
    // 0.000001234 is not, and 123456789012345 is but 1.5e15 is not. A text passes through
    // unchanged and an empty value gives an empty string.
    const std::pair<CellValue, std::string> cases[] = {
        {num(12.5), "12,5"},
        {num(1000123), "1000123"},
        {num(0.1 + 0.2), "0,3"},
        {num(1234567.891), "1234567,891"},
        {num(-3), "-3"},
        {num(199.99), "199,99"},
        {num(0.00001234), "0,00001234"},
        {num(0.000001234), "1,234E-6"},
        {num(123456789012345), "123456789012345"},
        {num(1e20), "1E20"},
        {num(1.5e15), "1,5E15"},
        {num(0), "0"},
        {text("12,50"), "12,50"},
        {{}, ""},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(CellText(value), expected) << value.number;
}

}  // namespace
}  // namespace pravec::workbook
