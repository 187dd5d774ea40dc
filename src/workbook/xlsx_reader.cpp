// .xlsx (and .xlsm): the package's relationships lead from the workbook part to its worksheets
// in the workbook's order, to the shared strings and to the styles; the worksheet asked for is
// then read by a pull parser, row by row, as the import asks for its lines. The workbook part,
// the relationships and the styles are small and parsed as trees; the shared strings are read
// whole (a cell names one by its number), the worksheet never is. Elements are found by their
// namespace, whatever its prefix; cells and rows without a reference follow the one before them.

#include <charconv>
#include <cmath>
#include <map>
#include <vector>

#include "workbook/cell_meaning.h"
#include "workbook/sheet_data.h"
#include "workbook/xml_part.h"
#include "workbook/xml_reader.h"
#include "workbook/zip_archive.h"

namespace pravec::workbook {

namespace {

const std::initializer_list<std::string_view> kMain = {
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "http://purl.oclc.org/ooxml/spreadsheetml/main",
};
const std::initializer_list<std::string_view> kRelationshipIds = {
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "http://purl.oclc.org/ooxml/officeDocument/relationships",
};
const std::initializer_list<std::string_view> kPackageRelationships = {
    "http://schemas.openxmlformats.org/package/2006/relationships",
};
// Excel's last row; a reference beyond it is a damaged file.
constexpr int kLastRow = 1048576;
// More shared texts than this is no workbook's: a million lines of a price list hold fewer.
constexpr std::size_t kMostStrings = std::size_t(1) << 22;

bool isMain(std::string_view uri) {
    for (std::string_view u : kMain) {
        if (u == uri)
            return true;
    }
    return false;
}

struct Relationship {
    std::string id;
    std::string type;
    std::string target;  // resolved
};

bool hasType(const Relationship& r, std::string_view kind) {
    const std::string_view type = r.type;
    return type.size() > kind.size() && type.ends_with(kind) &&
           type[type.size() - kind.size() - 1] == '/';
}

// The relationships of `part` ("" for the package's own), from its .rels part.
std::vector<Relationship> relationshipsOf(const ZipArchive& zip, const std::string& part) {
    const std::string folder = folderOf(part);
    const std::string relsName = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    std::vector<Relationship> out;
    auto content = zip.read(relsName);
    if (!content)
        return out;
    pugi::xml_document doc;
    parsePart(doc, *content, zip.file(), relsName);
    const pugi::xml_node root = doc.document_element();
    const std::string p = prefixOf(root, kPackageRelationships, "");
    const std::string relationship = p + "Relationship";
    for (const pugi::xml_node& r : root.children(relationship.c_str())) {
        if (std::string_view(r.attribute("TargetMode").value()) == "External")
            continue;
        out.push_back({r.attribute("Id").value(), r.attribute("Type").value(),
                       resolvePart(folder, r.attribute("Target").value())});
    }
    return out;
}

// A text with the escapes of characters XML cannot carry ("_x000D_"), decoded.
std::string decodeEscapes(std::string_view text) {
    if (text.find("_x") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned code = 0;
        if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
            const char* first = text.data() + i + 2;
            const auto [end, error] = std::from_chars(first, first + 4, code, 16);
            if (error == std::errc() && end == first + 4) {
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else if (code < 0x800) {
                    out += static_cast<char>(0xC0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The text of a shared or inline string, the reader on its element: its one text, or its
// formatting runs' texts joined (phonetic runs left out).
std::string stringItem(XmlReader& x) {
    std::string text;
    if (x.empty())
        return text;
    const int depth = x.depth();
    while (x.next() && !(x.node() == XmlReader::Node::End && x.depth() == depth)) {
        if (x.node() != XmlReader::Node::Start || !isMain(x.uri()))
            continue;
        if (x.local() == "t")
            text += x.elementText();
        else if (x.local() == "rPh")
            x.skipElement();
    }
    return decodeEscapes(text);
}

std::vector<std::string> readSharedStrings(const ZipArchive& zip, const std::string& part) {
    std::vector<std::string> strings;
    const std::unique_ptr<ZipPart> content = zip.open(part);
    if (!content)
        return strings;
    XmlReader x(*content, zip.file(), part);
    while (x.next()) {
        if (x.node() == XmlReader::Node::Start && x.local() == "si" && isMain(x.uri())) {
            if (strings.size() == kMostStrings)
                x.damaged("textos demais");
            strings.push_back(stringItem(x));
        }
    }
    return strings;
}

// The kind of number format of every cell style, in order (a cell's "s" is its index).
std::vector<FormatKind> readStyles(const ZipArchive& zip, const std::string& part) {
    std::vector<FormatKind> styles;
    auto content = zip.read(part);
    if (!content)
        return styles;
    pugi::xml_document doc;
    parsePart(doc, *content, zip.file(), part);
    const pugi::xml_node root = doc.document_element();
    const std::string p = prefixOf(root, kMain, "");
    std::map<unsigned, FormatKind> own;
    const std::string numFmt = p + "numFmt";
    for (const pugi::xml_node& f : root.child((p + "numFmts").c_str()).children(numFmt.c_str()))
        own[f.attribute("numFmtId").as_uint()] = KindOfFormat(f.attribute("formatCode").value());
    const std::string xf = p + "xf";
    for (const pugi::xml_node& x : root.child((p + "cellXfs").c_str()).children(xf.c_str())) {
        const unsigned id = x.attribute("numFmtId").as_uint();
        const auto found = own.find(id);
        styles.push_back(found != own.end() ? found->second
                                            : KindOfBuiltinFormat(static_cast<int>(id)));
    }
    return styles;
}

std::string cellAt(int row, int column) {
    return "célula da linha " + std::to_string(row) + ", coluna " + std::to_string(column);
}

class XlsxSheet final : public RowStream {
  public:
    XlsxSheet(std::unique_ptr<ZipArchive> zip, std::string part, std::vector<std::string> strings,
              std::vector<FormatKind> styles, bool from1904)
        : zip_(std::move(zip)),
          part_(std::move(part)),
          strings_(std::move(strings)),
          styles_(std::move(styles)),
          from1904_(from1904) {
        restart();
    }

  protected:
    void restart() override {
        xml_.reset();
        content_ = zip_->open(part_);
        if (!content_)
            damaged("aba", "a parte \"" + part_ + "\" falta");
        xml_ = std::make_unique<XmlReader>(*content_, zip_->file(), part_);
        row_ = 0;
    }

    bool nextRow(RowRun& run) override {
        XmlReader& x = *xml_;
        while (x.next()) {
            if (x.node() == XmlReader::Node::Start && x.local() == "row" && isMain(x.uri())) {
                readRow(x, run);
                return true;
            }
        }
        return false;
    }

  private:
    [[noreturn]] void damaged(const std::string& where, const std::string& what) const {
        fail(zip_->file(), "está danificado (" + where + ": " + what + ").");
    }

    double number(std::string_view text, int row, int column) const {
        while (!text.empty() && (text.front() == ' ' || text.front() == '+'))
            text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
        double n = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(n))
            damaged(cellAt(row, column), "número inválido \"" + std::string(text) + "\"");
        return n;
    }

    void readRow(XmlReader& x, RowRun& run) {
        int row = row_ + 1;
        x.attributes([&](std::string_view uri, std::string_view local, std::string_view value) {
            if (uri.empty() && local == "r") {
                int n = 0;
                const auto [end, error] =
                    std::from_chars(value.data(), value.data() + value.size(), n);
                if (error != std::errc() || end != value.data() + value.size() || n < 1 ||
                    n > kLastRow) {
                    damaged("linha", "número \"" + std::string(value) + "\"");
                }
                row = n;
            }
        });
        if (row <= row_ || row > kLastRow)
            damaged("linha " + std::to_string(row), "fora de ordem");
        row_ = row;
        run.first = run.last = row;
        run.cells.clear();
        if (x.empty())
            return;
        const int depth = x.depth();
        int column = 0;
        while (x.next() && !(x.node() == XmlReader::Node::End && x.depth() == depth)) {
            if (x.node() != XmlReader::Node::Start || x.local() != "c" || !isMain(x.uri()))
                continue;
            column = readCell(x, row, column, run);
        }
    }

    // Reads the cell the reader is on into `run`; returns its column.
    int readCell(XmlReader& x, int row, int previous, RowRun& run) {
        int column = previous + 1;
        std::string type;
        unsigned style = 0;
        x.attributes([&](std::string_view uri, std::string_view local, std::string_view value) {
            if (!uri.empty())
                return;
            if (local == "r") {
                const auto digits = value.find_first_of("0123456789");
                column = ColumnNumber(value.substr(0, digits));
                if (column == 0 || digits == 0)
                    damaged("célula", "referência \"" + std::string(value) + "\"");
            } else if (local == "t") {
                type = value;
            } else if (local == "s") {
                std::from_chars(value.data(), value.data() + value.size(), style);
            }
        });
        if (column <= previous || column > kLastColumn)
            damaged(cellAt(row, column), "fora de ordem");
        std::optional<std::string> v;
        std::optional<std::string> inlineText;
        if (!x.empty()) {
            const int depth = x.depth();
            while (x.next() && !(x.node() == XmlReader::Node::End && x.depth() == depth)) {
                if (x.node() != XmlReader::Node::Start || !isMain(x.uri()))
                    continue;
                if (x.local() == "v")
                    v = x.elementText();
                else if (x.local() == "is")
                    inlineText = stringItem(x);
                else
                    x.skipElement();
            }
        }
        CellValue value = valueOf(type, v, std::move(inlineText), style, row, column);
        if (value.kind != CellValue::Kind::Empty)
            run.cells.push_back({column, column, std::move(value)});
        return column;
    }

    CellValue valueOf(std::string_view type, const std::optional<std::string>& v,
                      std::optional<std::string> inlineText, unsigned style, int row,
                      int column) const {
        if (type == "inlineStr")
            return CellValue::ofText(inlineText ? std::move(*inlineText) : std::string());
        if (!v)
            return {};
        const std::string& text = *v;
        if (type == "s") {
            const double index = number(text, row, column);
            if (index < 0 || index >= static_cast<double>(strings_.size()) ||
                index != std::floor(index)) {
                damaged(cellAt(row, column), "texto " + text + " que não existe");
            }
            return CellValue::ofText(strings_[static_cast<std::size_t>(index)]);
        }
        if (type == "str")
            return CellValue::ofText(decodeEscapes(text));
        if (type == "e")
            return CellValue::ofError(text);
        if (type == "d") {
            auto date = IsoDateText(text);
            return CellValue::ofText(date ? std::move(*date) : decodeEscapes(text));
        }
        if (text.find_first_not_of(" \t\r\n") == std::string::npos)
            return {};
        if (type == "b")
            return CellValue::ofText(number(text, row, column) != 0 ? kTrue : kFalse);
        const double n = number(text, row, column);
        if (style < styles_.size()) {
            if (auto date = SerialDateText(n, styles_[style], from1904_))
                return CellValue::ofText(std::move(*date));
        }
        return CellValue::ofNumber(Significant15(n));
    }

    std::unique_ptr<ZipArchive> zip_;
    std::string part_;
    std::vector<std::string> strings_;
    std::vector<FormatKind> styles_;
    bool from1904_;
    std::unique_ptr<ZipPart> content_;
    std::unique_ptr<XmlReader> xml_;
    int row_ = 0;  // the last row read
};

}  // namespace

std::unique_ptr<CellReader> ReadXlsx(std::unique_ptr<ZipArchive> zip, int number) {
    const std::filesystem::path& file = zip->file();
    std::string workbookPart;
    for (const Relationship& r : relationshipsOf(*zip, "")) {
        if (hasType(r, "officeDocument"))
            workbookPart = r.target;
    }
    if (workbookPart.empty())
        workbookPart = "xl/workbook.xml";
    auto workbook = zip->read(workbookPart);
    if (!workbook)
        fail(file, "é um arquivo compactado (zip) sem planilha dentro.");
    const std::vector<Relationship> rels = relationshipsOf(*zip, workbookPart);

    pugi::xml_document doc;
    parsePart(doc, *workbook, file, workbookPart);
    const pugi::xml_node root = doc.document_element();
    const std::string p = prefixOf(root, kMain, "");
    const std::string id = prefixOf(root, kRelationshipIds, "r:") + "id";
    // The workbook's sheets in order; chart sheets are not worksheets and are not counted.
    std::vector<std::string> worksheets;
    const std::string sheetName = p + "sheet";
    for (const pugi::xml_node& sheet :
         root.child((p + "sheets").c_str()).children(sheetName.c_str())) {
        const std::string_view rid = sheet.attribute(id.c_str()).value();
        for (const Relationship& r : rels) {
            if (r.id == rid && hasType(r, "worksheet"))
                worksheets.push_back(r.target);
        }
    }
    if (number < 1 || number > static_cast<int>(worksheets.size()))
        noSuchWorksheet(file, number, static_cast<int>(worksheets.size()));
    const std::string_view date1904 =
        root.child((p + "workbookPr").c_str()).attribute("date1904").value();
    std::vector<std::string> strings;
    std::vector<FormatKind> styles;
    for (const Relationship& r : rels) {
        if (hasType(r, "sharedStrings"))
            strings = readSharedStrings(*zip, r.target);
        else if (hasType(r, "styles"))
            styles = readStyles(*zip, r.target);
    }
    return std::make_unique<XlsxSheet>(
        std::move(zip), worksheets[static_cast<std::size_t>(number - 1)], std::move(strings),
        std::move(styles), date1904 == "1" || date1904 == "true");
}

}  // namespace pravec::workbook
