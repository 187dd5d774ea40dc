// .ods: the tables of content.xml are the worksheets, in order. Rows and cells repeated by
// number-rows-repeated and number-columns-repeated are kept as runs, so the million empty rows
// that an .ods file ends with cost nothing.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "workbook/cell_meaning.h"
#include "workbook/sheet_data.h"
#include "workbook/xml_part.h"
#include "workbook/zip_archive.h"

namespace pravec::workbook {

namespace {

// Beyond this a row or column number is of no workbook any program writes.
constexpr std::int64_t kLastNumber = std::int64_t(1) << 30;

// The qualified names the reader looks for, with the prefixes the file gives the namespaces.
struct Names {
    Names(const std::string& office, const std::string& tables, const std::string& text,
          const std::string& calc)
        : body(office + "body"),
          spreadsheet(office + "spreadsheet"),
          valueType(office + "value-type"),
          value(office + "value"),
          booleanValue(office + "boolean-value"),
          dateValue(office + "date-value"),
          timeValue(office + "time-value"),
          stringValue(office + "string-value"),
          annotation(office + "annotation"),
          table(tables + "table"),
          row(tables + "table-row"),
          headerRows(tables + "table-header-rows"),
          rows(tables + "table-rows"),
          rowGroup(tables + "table-row-group"),
          cell(tables + "table-cell"),
          coveredCell(tables + "covered-table-cell"),
          rowsRepeated(tables + "number-rows-repeated"),
          columnsRepeated(tables + "number-columns-repeated"),
          paragraph(text + "p"),
          space(text + "s"),
          spaces(text + "c"),
          tab(text + "tab"),
          lineBreak(text + "line-break"),
          note(text + "note"),
          calcValueType(calc + "value-type") {}

    std::string body, spreadsheet, valueType, value, booleanValue, dateValue, timeValue,
        stringValue, annotation;
    std::string table, row, headerRows, rows, rowGroup, cell, coveredCell, rowsRepeated,
        columnsRepeated;
    std::string paragraph, space, spaces, tab, lineBreak, note;
    std::string calcValueType;
};

class OdsReader {
  public:
    OdsReader(const ZipArchive& zip, const std::filesystem::path& file) : zip_(zip), file_(file) {}

    std::unique_ptr<CellReader> read(int number) {
        if (const auto manifest = zip_.read("META-INF/manifest.xml");
            manifest && manifest->find("encryption-data") != std::string::npos) {
            fail(file_, "está protegido por senha: salve-o sem senha para importá-lo.");
        }
        auto content = zip_.read("content.xml");
        if (!content)
            fail(file_, "está danificado (falta a parte \"content.xml\").");
        pugi::xml_document doc;
        parsePart(doc, *content, file_, "content.xml");
        const pugi::xml_node root = doc.document_element();
        n_ = std::make_unique<Names>(
            prefixOf(root, {"urn:oasis:names:tc:opendocument:xmlns:office:1.0"}, "office:"),
            prefixOf(root, {"urn:oasis:names:tc:opendocument:xmlns:table:1.0"}, "table:"),
            prefixOf(root, {"urn:oasis:names:tc:opendocument:xmlns:text:1.0"}, "text:"),
            // LibreOffice marks a formula that gave an error in a namespace of its own.
            prefixOf(root, {"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"},
                     "calcext:"));
        const Names& n = *n_;

        const pugi::xml_node spreadsheet = root.child(n.body.c_str()).child(n.spreadsheet.c_str());
        if (!spreadsheet)
            fail(file_, "é um documento do OpenOffice, mas não uma planilha.");
        std::vector<pugi::xml_node> tables;
        for (const pugi::xml_node& t : spreadsheet.children(n.table.c_str()))
            tables.push_back(t);
        if (number < 1 || number > static_cast<int>(tables.size()))
            noSuchWorksheet(file_, number, static_cast<int>(tables.size()));

        auto sheet = std::make_unique<SheetData>();
        std::int64_t row = 1;
        readRows(tables[static_cast<std::size_t>(number - 1)], *sheet, row);
        sheet->finish();
        return sheet;
    }

  private:
    static std::int64_t repeated(const pugi::xml_node& node, const std::string& attribute) {
        const std::int64_t count = node.attribute(attribute.c_str()).as_llong(1);
        return count < 1 ? 1 : count;
    }

    // The rows of a table or of a group of rows within it, in order.
    void readRows(const pugi::xml_node& parent, SheetData& sheet, std::int64_t& row) const {
        const Names& n = *n_;
        for (const pugi::xml_node& child : parent.children()) {
            const char* name = child.name();
            if (n.row == name) {
                const std::int64_t count = repeated(child, n.rowsRepeated);
                if (row <= kLastNumber)
                    readCells(child, sheet, row, count);
                row += count;
            } else if (n.headerRows == name || n.rows == name || n.rowGroup == name) {
                readRows(child, sheet, row);
            }
        }
    }

    void readCells(const pugi::xml_node& tableRow, SheetData& sheet, std::int64_t row,
                   std::int64_t count) const {
        bool started = false;
        std::int64_t column = 1;
        for (const pugi::xml_node& cell : tableRow.children()) {
            const char* name = cell.name();
            if (n_->cell != name && n_->coveredCell != name)
                continue;
            const std::int64_t span = repeated(cell, n_->columnsRepeated);
            if (column > kLastNumber)
                break;
            CellValue value = valueOf(cell, row, column);
            if (value.kind != CellValue::Kind::Empty) {
                if (!started) {
                    sheet.startRows(static_cast<int>(row),
                                    static_cast<int>(std::min(row + count - 1, kLastNumber)));
                    started = true;
                }
                sheet.addCells(static_cast<int>(column),
                               static_cast<int>(std::min(column + span - 1, kLastNumber)),
                               std::move(value));
            }
            column += span;
        }
    }

    CellValue valueOf(const pugi::xml_node& cell, std::int64_t row, std::int64_t column) const {
        const Names& n = *n_;
        const std::string_view type = cell.attribute(n.valueType.c_str()).value();
        if (type == "float" || type == "percentage" || type == "currency") {
            const std::string_view text = cell.attribute(n.value.c_str()).value();
            double n = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(n)) {
                fail(file_, "está danificado (célula da linha " + std::to_string(row) +
                                ", coluna " + std::to_string(column) + ": número inválido \"" +
                                std::string(text) + "\").");
            }
            return CellValue::ofNumber(Significant15(n));
        }
        if (type == "boolean") {
            const std::string_view b = cell.attribute(n.booleanValue.c_str()).value();
            return CellValue::ofText(b == "true" ? kTrue : kFalse);
        }
        if (type == "date") {
            const char* iso = cell.attribute(n.dateValue.c_str()).value();
            auto date = IsoDateText(iso);
            return CellValue::ofText(date ? std::move(*date) : std::string(iso));
        }
        if (type == "time") {
            const char* iso = cell.attribute(n.timeValue.c_str()).value();
            auto time = IsoTimeText(iso);
            return CellValue::ofText(time ? std::move(*time) : std::string(iso));
        }
        const bool error =
            std::string_view(cell.attribute(n.calcValueType.c_str()).value()) == "error";
        if (const pugi::xml_attribute s = cell.attribute(n.stringValue.c_str()); s && !error)
            return CellValue::ofText(s.value());
        // A text cell's paragraphs, one line each; a cell without a type is empty unless it
        // holds text.
        std::string text;
        bool any = false;
        for (const pugi::xml_node& p : cell.children(n.paragraph.c_str())) {
            if (any)
                text += '\n';
            any = true;
            appendText(p, text);
        }
        if (error)
            return CellValue::ofError(std::move(text));
        if (type == "string" || !text.empty())
            return CellValue::ofText(std::move(text));
        return {};
    }

    void appendText(const pugi::xml_node& node, std::string& out) const {
        for (const pugi::xml_node& part : node.children()) {
            if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) {
                out += part.value();
                continue;
            }
            const Names& n = *n_;
            const char* name = part.name();
            if (n.space == name) {
                const int count = std::clamp(part.attribute(n.spaces.c_str()).as_int(1), 1, 1000);
                out.append(static_cast<std::size_t>(count), ' ');
            } else if (n.tab == name) {
                out += '\t';
            } else if (n.lineBreak == name) {
                out += '\n';
            } else if (n.annotation != name && n.note != name) {
                appendText(part, out);
            }
        }
    }

    const ZipArchive& zip_;
    const std::filesystem::path& file_;
    std::unique_ptr<Names> n_;
};

}  // namespace

std::unique_ptr<CellReader> ReadOds(const ZipArchive& zip, const std::filesystem::path& file,
                                    int number) {
    return OdsReader(zip, file).read(number);
}

}  // namespace pravec::workbook
