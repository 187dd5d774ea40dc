// .ods: the tables of content.xml are the worksheets, in order. Rows and cells repeated by
// number-rows-repeated and number-columns-repeated are kept as runs, so the million empty rows
// that an .ods file ends with cost nothing.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "workbook/sheet_data.h"
#include "workbook/xml_part.h"
#include "workbook/zip_archive.h"

namespace pravec::workbook {

namespace {

// Beyond this a row or column number is of no workbook any program writes.
constexpr std::int64_t kLastNumber = std::int64_t(1) << 30;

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
        const std::string office =
            prefixOf(root, {"urn:oasis:names:tc:opendocument:xmlns:office:1.0"}, "office:");
        table_ = prefixOf(root, {"urn:oasis:names:tc:opendocument:xmlns:table:1.0"}, "table:");
        text_ = prefixOf(root, {"urn:oasis:names:tc:opendocument:xmlns:text:1.0"}, "text:");
        office_ = office;

        const pugi::xml_node spreadsheet =
            root.child((office + "body").c_str()).child((office + "spreadsheet").c_str());
        if (!spreadsheet)
            fail(file_, "é um documento do OpenOffice, mas não uma planilha.");
        std::vector<pugi::xml_node> tables;
        const std::string tableName = table_ + "table";
        for (const pugi::xml_node& t : spreadsheet.children(tableName.c_str()))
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
    std::int64_t repeated(const pugi::xml_node& node, const char* what) const {
        const std::int64_t n = node.attribute((table_ + what).c_str()).as_llong(1);
        return n < 1 ? 1 : n;
    }

    // The rows of a table or of a group of rows within it, in order.
    void readRows(const pugi::xml_node& parent, SheetData& sheet, std::int64_t& row) const {
        for (const pugi::xml_node& child : parent.children()) {
            const std::string_view name = child.name();
            if (!name.starts_with(table_))
                continue;
            const std::string_view local = name.substr(table_.size());
            if (local == "table-row") {
                const std::int64_t count = repeated(child, "number-rows-repeated");
                if (row <= kLastNumber)
                    readCells(child, sheet, row, count);
                row += count;
            } else if (local == "table-header-rows" || local == "table-rows" ||
                       local == "table-row-group") {
                readRows(child, sheet, row);
            }
        }
    }

    void readCells(const pugi::xml_node& tableRow, SheetData& sheet, std::int64_t row,
                   std::int64_t count) const {
        bool started = false;
        std::int64_t column = 1;
        for (const pugi::xml_node& cell : tableRow.children()) {
            const std::string_view name = cell.name();
            if (name != table_ + "table-cell" && name != table_ + "covered-table-cell")
                continue;
            const std::int64_t span = repeated(cell, "number-columns-repeated");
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
        const std::string_view type = cell.attribute((office_ + "value-type").c_str()).value();
        if (type == "float" || type == "percentage" || type == "currency") {
            const std::string_view text = cell.attribute((office_ + "value").c_str()).value();
            double n = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(n)) {
                fail(file_, "está danificado (célula da linha " + std::to_string(row) +
                                ", coluna " + std::to_string(column) + ": número inválido \"" +
                                std::string(text) + "\").");
            }
            return CellValue::ofNumber(n);
        }
        if (type == "boolean") {
            const std::string_view b = cell.attribute((office_ + "boolean-value").c_str()).value();
            return CellValue::ofText(b == "true" ? kTrue : kFalse);
        }
        if (type == "date")
            return CellValue::ofText(cell.attribute((office_ + "date-value").c_str()).value());
        if (type == "time")
            return CellValue::ofText(cell.attribute((office_ + "time-value").c_str()).value());
        if (const pugi::xml_attribute s = cell.attribute((office_ + "string-value").c_str()))
            return CellValue::ofText(s.value());
        // A text cell's paragraphs, one line each; a cell without a type is empty unless it
        // holds text.
        std::string text;
        bool any = false;
        const std::string paragraph = text_ + "p";
        for (const pugi::xml_node& p : cell.children(paragraph.c_str())) {
            if (any)
                text += '\n';
            any = true;
            appendText(p, text);
        }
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
            const std::string_view name = part.name();
            if (name == text_ + "s") {
                out.append(static_cast<std::size_t>(std::clamp(
                               part.attribute((text_ + "c").c_str()).as_int(1), 1, 1000)),
                           ' ');
            } else if (name == text_ + "tab") {
                out += '\t';
            } else if (name == text_ + "line-break") {
                out += '\n';
            } else if (name != office_ + "annotation" && name != text_ + "note") {
                appendText(part, out);
            }
        }
    }

    const ZipArchive& zip_;
    const std::filesystem::path& file_;
    std::string office_, table_, text_;
};

}  // namespace

std::unique_ptr<CellReader> ReadOds(const ZipArchive& zip, const std::filesystem::path& file,
                                    int number) {
    return OdsReader(zip, file).read(number);
}

}  // namespace pravec::workbook
