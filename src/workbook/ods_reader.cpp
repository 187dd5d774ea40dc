// .ods: the tables of content.xml are the worksheets, in order. The table asked for is read by a
// pull parser, row by row, as the import asks for its lines; a row or cell repeated by
// number-rows-repeated or number-columns-repeated is one run, so the million empty rows that an
// .ods file ends with cost one step. Rows in groups (header rows, row groups) are rows of the
// table like the others. Repeat counts are taken up to the last row and column a workbook has.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "workbook/cell_meaning.h"
#include "workbook/sheet_data.h"
#include "workbook/xml_reader.h"
#include "workbook/zip_archive.h"

namespace pravec::workbook {

namespace {

constexpr std::string_view kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
// LibreOffice marks a formula that gave an error in a namespace of its own.
constexpr std::string_view kCalc =
    "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";
constexpr std::int64_t kLastRow = 1048576;

// A repeat count: 1 for none or one below 1, at most `most`.
std::int64_t count(std::string_view text, std::int64_t most) {
    std::int64_t n = 1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error == std::errc::result_out_of_range)
        return most;
    if (error != std::errc() || n < 1)
        return 1;
    return std::min(n, most);
}

bool isErrorCode(std::string_view text) {
    for (std::string_view code :
         {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"}) {
        if (text == code)
            return true;
    }
    return false;
}

class OdsSheet final : public RowStream {
  public:
    OdsSheet(std::unique_ptr<ZipArchive> zip, int number) : zip_(std::move(zip)), number_(number) {
        restart();
    }

  protected:
    void restart() override {
        xml_.reset();
        content_ = zip_->open("content.xml");
        if (!content_)
            fail(zip_->file(), "está danificado (falta a parte \"content.xml\").");
        xml_ = std::make_unique<XmlReader>(*content_, zip_->file(), "content.xml");
        row_ = 1;
        findTable();
    }

    bool nextRow(RowRun& run) override {
        XmlReader& x = *xml_;
        while (row_ <= kLastRow && x.next()) {
            if (x.node() == XmlReader::Node::End && x.depth() == tableDepth_)
                return false;
            if (x.node() != XmlReader::Node::Start || x.uri() != kTable)
                continue;
            if (x.local() == "table-row") {
                readRow(x, run);
                return true;
            }
            // Columns, shapes and the like: nothing of a row in them.
            if (x.local() != "table-header-rows" && x.local() != "table-rows" &&
                x.local() != "table-row-group") {
                x.skipElement();
            }
        }
        return false;
    }

  private:
    // Moves the reader to the start of table number_ of the spreadsheet.
    void findTable() {
        XmlReader& x = *xml_;
        int spreadsheet = -1;  // its depth, once in it
        int tables = 0;
        while (x.next()) {
            if (x.node() == XmlReader::Node::End && x.depth() == spreadsheet)
                break;
            if (x.node() != XmlReader::Node::Start)
                continue;
            if (spreadsheet < 0) {
                if (x.is(kOffice, "spreadsheet"))
                    spreadsheet = x.empty() ? -2 : x.depth();
                if (spreadsheet == -2)
                    break;
                continue;
            }
            if (x.depth() != spreadsheet + 1 || !x.is(kTable, "table"))
                continue;
            if (++tables == number_) {
                tableDepth_ = x.depth();
                if (x.empty())
                    row_ = kLastRow + 1;
                return;
            }
            x.skipElement();
        }
        if (spreadsheet == -1)
            fail(zip_->file(), "é um documento do OpenOffice, mas não uma planilha.");
        noSuchWorksheet(zip_->file(), number_, tables);
    }

    void readRow(XmlReader& x, RowRun& run) {
        std::int64_t repeated = 1;
        x.attributes([&](std::string_view uri, std::string_view local, std::string_view value) {
            if (uri == kTable && local == "number-rows-repeated")
                repeated = count(value, kLastRow);
        });
        rowFirst_ = row_;
        run.first = static_cast<int>(row_);
        run.last = static_cast<int>(std::min(row_ + repeated - 1, kLastRow));
        run.cells.clear();
        row_ += repeated;
        if (x.empty())
            return;
        const int depth = x.depth();
        std::int64_t column = 1;
        while (x.next() && !(x.node() == XmlReader::Node::End && x.depth() == depth)) {
            if (x.node() != XmlReader::Node::Start || x.uri() != kTable ||
                (x.local() != "table-cell" && x.local() != "covered-table-cell")) {
                continue;
            }
            readCell(x, column, run);
        }
    }

    void readCell(XmlReader& x, std::int64_t& column, RowRun& run) {
        std::int64_t span = 1;
        std::string type, value, text;
        bool error = false, hasString = false, formula = false;
        x.attributes([&](std::string_view uri, std::string_view local, std::string_view v) {
            if (uri == kTable && local == "number-columns-repeated") {
                span = count(v, kLastColumn);
            } else if (uri == kOffice) {
                if (local == "value-type")
                    type = v;
                else if (local == "value" || local == "boolean-value" || local == "date-value" ||
                         local == "time-value")
                    value = v;
                else if (local == "string-value") {
                    text = v;
                    hasString = true;
                }
            } else if (uri == kCalc && local == "value-type") {
                error = v == "error";
            } else if (uri == kTable && local == "formula") {
                formula = true;
            }
        });
        const bool typed = type == "float" || type == "percentage" || type == "currency" ||
                           type == "boolean" || type == "date" || type == "time";
        if (typed || (hasString && !error))
            x.skipElement();
        else
            text = paragraphs(x);
        // Gnumeric writes a formula's error as the text of its code.
        error = error || (formula && type == "string" && isErrorCode(text));
        const std::int64_t first = column;
        column = std::min(column + span, std::int64_t(kLastColumn) + 1);
        if (first > kLastColumn)
            return;
        CellValue cell;
        if (typed)
            cell = typedValue(type, value, first);
        else if (error)
            cell = CellValue::ofError(std::move(text));
        else if (type == "string" || hasString || !text.empty())
            cell = CellValue::ofText(std::move(text));
        if (cell.kind != CellValue::Kind::Empty)
            run.cells.push_back(
                {static_cast<int>(first), static_cast<int>(column - 1), std::move(cell)});
    }

    CellValue typedValue(const std::string& type, const std::string& value,
                         std::int64_t column) const {
        if (type == "boolean")
            return CellValue::ofText(value == "true" ? kTrue : kFalse);
        if (type == "date") {
            auto date = IsoDateText(value);
            return CellValue::ofText(date ? std::move(*date) : value);
        }
        if (type == "time") {
            auto time = IsoTimeText(value);
            return CellValue::ofText(time ? std::move(*time) : value);
        }
        double n = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(n)) {
            fail(zip_->file(), "está danificado (célula da linha " + std::to_string(rowFirst_) +
                                   ", coluna " + std::to_string(column) + ": número inválido \"" +
                                   value + "\").");
        }
        return CellValue::ofNumber(Significant15(n));
    }

    // A text cell's paragraphs, one line each, the reader on the cell; read to its end. Notes
    // and comments are no part of the text.
    static std::string paragraphs(XmlReader& x) {
        std::string out;
        if (x.empty())
            return out;
        const int depth = x.depth();
        int paragraph = 0;  // the depth of the paragraph the reader is in, 0 outside one
        bool any = false;
        while (x.next() && !(x.node() == XmlReader::Node::End && x.depth() == depth)) {
            if (x.node() == XmlReader::Node::Text) {
                if (paragraph)
                    out += x.text();
                continue;
            }
            if (x.node() == XmlReader::Node::End) {
                if (x.depth() == paragraph)
                    paragraph = 0;
                continue;
            }
            if (x.node() != XmlReader::Node::Start)
                continue;
            if (x.is(kOffice, "annotation") || x.is(kText, "note")) {
                x.skipElement();
            } else if (x.uri() == kText && (x.local() == "p" || x.local() == "h")) {
                if (paragraph)
                    continue;
                if (any)
                    out += '\n';
                any = true;
                if (!x.empty())
                    paragraph = x.depth();
            } else if (paragraph && x.is(kText, "s")) {
                std::int64_t spaces = 1;
                x.attributes([&](std::string_view uri, std::string_view local, std::string_view v) {
                    if (uri == kText && local == "c")
                        spaces = count(v, 1000);
                });
                out.append(static_cast<std::size_t>(spaces), ' ');
            } else if (paragraph && x.is(kText, "tab")) {
                out += '\t';
            } else if (paragraph && x.is(kText, "line-break")) {
                out += '\n';
            }
        }
        return out;
    }

    std::unique_ptr<ZipArchive> zip_;
    int number_;
    std::unique_ptr<ZipPart> content_;
    std::unique_ptr<XmlReader> xml_;
    int tableDepth_ = 0;
    std::int64_t row_ = 1;       // the row the next row element starts at
    std::int64_t rowFirst_ = 1;  // the first row of the row being read
};

}  // namespace

std::unique_ptr<CellReader> ReadOds(std::unique_ptr<ZipArchive> zip, int number) {
    if (const auto manifest = zip->read("META-INF/manifest.xml");
        manifest && manifest->find("encryption-data") != std::string::npos) {
        fail(zip->file(), "está protegido por senha: salve-o sem senha para importá-lo.");
    }
    return std::make_unique<OdsSheet>(std::move(zip), number);
}

}  // namespace pravec::workbook
