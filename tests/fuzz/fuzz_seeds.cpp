// Writes the seed corpus of the fuzz targets into the folder it is given (scripts/fuzz.sh seeds
// writes tests/fuzz/seeds): for each target a few ordinary files and the hostile ones that once
// cost the program its stack or its memory (nesting 100 000 deep, parts that inflate a
// thousandfold, repeat counts and rows at the end of the integers).

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "batch/list_file.h"
#include "config/import_layout.h"
#include "workbook/fixtures.h"

namespace {

using namespace pravec;
using workbook::test::Date;
using workbook::test::ErrorValue;
using workbook::test::Formula;
using workbook::test::WrittenSheet;

// Set once by main before the writers run; the seed paths and the temporary files below both hang
// from it.
std::filesystem::path out;

// Makes the target's folder on first use, so a new target needs no set-up elsewhere. Binary mode
// matters: the seeds hold carriage returns, a byte order mark and whole archives, which a text
// stream may alter on some platforms. A second seed of the same name replaces the first.
void write(const std::string& target, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(out / target);
    std::ofstream(out / target / name, std::ios::binary) << bytes;
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A zip archive of these parts, as bytes.
std::string zip(const std::vector<std::pair<std::string, std::string>>& parts) {
    // writeZip writes to a path, so the archive goes through a file. It lies in the root of the
    // corpus, beside the target folders, and is removed once read so that it does not become a
    // seed itself.
    const std::filesystem::path file = out / "zip.tmp";
    workbook::test::writeZip(file, parts);
    std::string bytes = readAll(file);
    std::filesystem::remove(file);
    return bytes;
}

// Cells are row, column, value, both counted from 1: the formula "=A2+1" at {3, 1} carries the
// result 1000124 because {2, 1} holds 1000123. Between them the cells cover text, numbers,
// formulas with a number, a text and an error as their result, a date with a time of day, and a
// boolean. A changed value has to be changed in the results of the formulas that refer to it too.
const std::vector<WrittenSheet> kSheets = {
    {"Resumo", {{1, 1, std::string("resumo")}}},
    {"Precos",
     {{1, 1, std::string("Código")},
      {1, 2, std::string("Loja")},
      {2, 1, 1000123.0},
      {2, 2, std::string("VORTA")},
      {2, 3, 12.5},
      {3, 1, Formula{"=A2+1", 1000124.0}},
      {3, 2, Formula{"=B2", std::string("VORTA")}},
      {3, 3, Formula{"=1/0", ErrorValue{"#DIV/0!"}}},
      {4, 1, Date{45353.5}},
      {4, 2, true},
      {4, 3, std::string("12,50")}},
     {{5, 1, 5, 3}}},
};

// Leaves the body, the spreadsheet and the table open; what is put between it and kOdsTail must be
// whole rows, since the tail closes just those elements.
const char* const kOdsHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
    "<office:spreadsheet><table:table table:name=\"A\">";
const char* const kOdsTail =
    "</table:table></office:spreadsheet></office:body></office:document-content>";

void workbooks() {
    using workbook::test::Biff;
    // The same sheets in both record formats. The stream's name goes with the format: "Workbook"
    // for BIFF8, "Book" for BIFF5.
    write("xls", "biff8.xls",
          workbook::test::compoundFile(u"Workbook", workbook::test::biffStream(kSheets)));
    write("xls", "biff5.xls",
          workbook::test::compoundFile(u"Book", workbook::test::biffStream(kSheets, Biff::Biff5)));
    // The bare streams lack the container's signature, so fuzz_xls wraps them itself and mutations
    // land in the records. It names the stream "Workbook" for both.
    write("xls", "stream8.bin", workbook::test::biffStream(kSheets));
    write("xls", "stream5.bin", workbook::test::biffStream(kSheets, Biff::Biff5));

    // libxlsxwriter writes no formula that gave an error.
    std::vector<WrittenSheet> withoutErrors = kSheets;
    // Works on a copy, since the .ods seed further down still wants the error. Of kSheets only
    // "=1/0" goes; the formulas whose result is a number or a text stay.
    for (WrittenSheet& sheet : withoutErrors) {
        std::erase_if(sheet.cells, [](const workbook::test::WrittenCell& c) {
            const auto* f = std::get_if<Formula>(&c.value);
            return f && std::holds_alternative<ErrorValue>(f->cached);
        });
    }
    workbook::test::writeXlsx(out / "xlsx.tmp", withoutErrors);
    write("xlsx", "libxlsxwriter.xlsx", readAll(out / "xlsx.tmp"));
    std::filesystem::remove(out / "xlsx.tmp");
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    // Split by fuzz_xlsx at the lines "--" into worksheet, shared strings and styles. There is no
    // fourth part, so the target keeps its own workbook part. The s="1" of B1 picks the second xf,
    // whose format 164 is a date, and t="s" with 0 picks the first shared string. The later cells
    // and the second row carry no r, so their position has to come from counting.
    write("xlsx", "parts.txt",
          "<worksheet xmlns=\"" + main +
              "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\">"
              "<v>45353.5</v></c><c t=\"e\"><v>#N/A</v></c><c t=\"inlineStr\"><is><r><t>a</t></r>"
              "</is></c></row><row><c><f>A1</f><v>1.5</v></c><c t=\"b\"><v>1</v></c></row>"
              "</sheetData></worksheet>\n--\n<sst xmlns=\"" +
              main + "\"><si><t>Loja_x000D_</t></si></sst>\n--\n<styleSheet xmlns=\"" + main +
              "\"><numFmts><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\\ hh:mm\"/></numFmts>"
              "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>");
    // A worksheet that inflates a thousandfold: 64 MiB of blanks in about 64 KiB.
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    // The id r1 leads from the sheet to its part through the relations, so a reader gets as far as
    // the big part. No row stands between the sheetData tags: the cost is in the size alone.
    write("xlsx", "bomb.xlsx",
          zip({{"xl/workbook.xml", "<workbook xmlns=\"" + main +
                                       "\" xmlns:r=\"http://schemas.openxmlformats.org/"
                                       "officeDocument/2006/relationships\"><sheets><sheet "
                                       "r:id=\"r1\"/></sheets></workbook>"},
               {"xl/_rels/workbook.xml.rels", rels},
               {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + main + "\"><sheetData>" +
                                                std::string(64 << 20, ' ') +
                                                "</sheetData></worksheet>"}}));

    workbook::test::writeOds(out / "ods.tmp", kSheets);
    write("ods", "own.ods", readAll(out / "ods.tmp"));
    std::filesystem::remove(out / "ods.tmp");
    // No zip signature, so fuzz_ods wraps it as content.xml. It has a header row, a date, a time,
    // a float with a rounding tail, a row repeated three times, and a text whose text:s stands for
    // three blanks: "a   b".
    write("ods", "content.xml",
          std::string(kOdsHead) +
              "<table:table-header-rows><table:table-row><table:table-cell office:value-type="
              "\"date\" office:date-value=\"2024-03-02T10:30:00\"/><table:table-cell "
              "office:value-type=\"time\" office:time-value=\"PT10H30M00S\"/><table:table-cell "
              "office:value-type=\"float\" office:value=\"13.750000000000002\"/>"
              "</table:table-row></table:table-header-rows><table:table-row "
              "table:number-rows-repeated=\"3\"><table:table-cell office:value-type=\"string\">"
              "<text:p>a<text:s text:c=\"3\"/><text:span>b</text:span></text:p>"
              "</table:table-cell></table:table-row>" +
              kOdsTail);
    // Both counts are 2^63 - 1, the largest signed 64-bit integer: adding one to either, or
    // multiplying them, no longer fits.
    write("ods", "repeats.xml",
          std::string(kOdsHead) +
              "<table:table-row table:number-rows-repeated=\"9223372036854775807\">"
              "<table:table-cell table:number-columns-repeated=\"9223372036854775807\" "
              "office:value-type=\"float\" office:value=\"1\"/></table:table-row>" +
              kOdsTail);
    // A cell of text nested 100 000 spans deep.
    std::string deep = std::string(kOdsHead) + "<table:table-row><table:table-cell><text:p>";
    // Opening and closing tags must be equal in number, or the XML would break off as malformed
    // instead of being read to the end. At 11 and 12 characters a pair, the text comes to about
    // 2.3 MB.
    for (int i = 0; i < 100000; ++i)
        deep += "<text:span>";
    deep += "x";
    for (int i = 0; i < 100000; ++i)
        deep += "</text:span>";
    deep += "</text:p></table:table-cell></table:table-row>" + std::string(kOdsTail);
    write("ods", "deep.ods",
          zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
               {"content.xml", deep}}));
}

void lists() {
    // Written by the program's own SaveListFile. The first product has quotes, an ampersand and
    // angle brackets, which XML must escape; the second row leaves Empresa unset.
    std::vector<batch::ListRecord> rows(2);
    rows[0].set(batch::ListField::Codigo, 1000123);
    rows[0].set(batch::ListField::Produto, "PNEU 175/70 R13 \"ARO\" <&>");
    rows[0].set(batch::ListField::Empresa, "VORTA");
    rows[1].set(batch::ListField::Codigo, 5000123);
    rows[1].set(batch::ListField::Produto, "CÂMARA");
    batch::SaveListFile(rows, out / "lista.tmp");
    write("list_file", "lista.xml", readAll(out / "lista.tmp"));
    std::filesystem::remove(out / "lista.tmp");
    // Written by hand for what the rows above do not show: explicit RowState values, rows with
    // some fields absent, and a one-byte Â in the declared ISO-8859-1. The escape \xC2 ends where
    // it should only because M is no hexadecimal digit; a letter from A to F after it would be
    // taken into it.
    write("list_file", "changes.xml",
          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><DATAPACKET Version=\"2.0\"><METADATA>"
          "<FIELDS><FIELD attrname=\"Codigo\" fieldtype=\"i4\"/><FIELD attrname=\"Produto\" "
          "fieldtype=\"string\" WIDTH=\"60\"/><FIELD attrname=\"Preco1\" fieldtype=\"r8\"/>"
          "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW RowState=\"1\" Codigo=\"1\" "
          "Produto=\"C\xC2MARA\"/><ROW RowState=\"8\" Preco1=\"2.5\"/><ROW RowState=\"4\" "
          "Codigo=\"2\"/><ROW RowState=\"2\" Codigo=\"3\"/></ROWDATA></DATAPACKET>");
}

void inis() {
    // Has a byte order mark, a comment line, a key with an accent and a key with an empty value,
    // all with CR LF line ends.
    write("dbconfig", "dbconfig.ini",
          "\xEF\xBB\xBF[SERVIDOR]\r\nEndereco=10.0.0.1\r\nTempoConexao=15\r\n; comentário\r\n"
          "[DB]\r\nSUPORTE=C:\\ZEPH\\SUPORTE.FDB\r\nVORTA=10.0.0.1:/dados/vorta.fdb\r\n"
          "lundrá=/dados/lundra.fdb\r\nKARVEL=\r\n");
    // Only a few fields are set, the rest keep their defaults; GravarColunas then gives the seed
    // the form in which the program itself saves a layout.
    config::ImportLayout layout;
    layout.LinhaCabecalho = 1;
    layout.NumeroAba = 2;
    layout.ColCodigo = "A";
    layout.ColEmpresa = "B";
    layout.TabNormal.ColPreco[0] = "C";
    config::GravarColunas(layout, out / "layout.tmp");
    write("import_layout", "config_columns.ini", readAll(out / "layout.tmp"));
    std::filesystem::remove(out / "layout.tmp");
    // The two ends of a 32-bit int: one more than the first or one less than the second overflows.
    write("import_layout", "limits.ini",
          "[LINHA]\r\nCabecalho=2147483647\r\n[ABA]\r\nAba=-2147483648\r\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "uso: fuzz_seeds PASTA\n";
        return 2;
    }
    out = argv[1];
    // Empties the folder so that seeds since renamed or dropped do not linger. Whatever else the
    // given folder holds goes with them, so it must be one kept for the corpus.
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    workbooks();
    lists();
    inis();
    return 0;
}
