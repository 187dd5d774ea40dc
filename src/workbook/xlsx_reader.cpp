// .xlsx (and .xlsm): the package's relationships lead from the workbook part to its worksheets
// in the workbook's order and to the shared strings; the worksheet asked for is then read cell
// by cell. Elements are found by their namespace, whatever its prefix; cells and rows without a
// reference follow the one before them.

#include <charconv>
#include <cmath>
#include <map>
#include <vector>

#include "workbook/cell_meaning.h"
#include "workbook/sheet_data.h"
#include "workbook/xml_part.h"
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
std::vector<Relationship> relationshipsOf(const ZipArchive& zip, const std::filesystem::path& file,
                                          const std::string& part) {
    const std::string folder = folderOf(part);
    const std::string relsName = folder + "_rels/" + part.substr(folder.size()) + ".rels";
    std::vector<Relationship> out;
    auto content = zip.read(relsName);
    if (!content)
        return out;
    pugi::xml_document doc;
    parsePart(doc, *content, file, relsName);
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

class XlsxReader {
  public:
    XlsxReader(const ZipArchive& zip, const std::filesystem::path& file) : zip_(zip), file_(file) {}

    std::unique_ptr<CellReader> read(int number) {
        std::string workbookPart;
        for (const Relationship& r : relationshipsOf(zip_, file_, "")) {
            if (hasType(r, "officeDocument"))
                workbookPart = r.target;
        }
        if (workbookPart.empty())
            workbookPart = "xl/workbook.xml";
        auto workbook = zip_.read(workbookPart);
        if (!workbook)
            fail(file_, "é um arquivo compactado (zip) sem planilha dentro.");
        const std::vector<Relationship> rels = relationshipsOf(zip_, file_, workbookPart);

        pugi::xml_document doc;
        parsePart(doc, *workbook, file_, workbookPart);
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
            noSuchWorksheet(file_, number, static_cast<int>(worksheets.size()));
        const std::string_view date1904 =
            root.child((p + "workbookPr").c_str()).attribute("date1904").value();
        from1904_ = date1904 == "1" || date1904 == "true";
        for (const Relationship& r : rels) {
            if (hasType(r, "sharedStrings"))
                readSharedStrings(r.target);
            else if (hasType(r, "styles"))
                readStyles(r.target);
        }
        return readWorksheet(worksheets[static_cast<std::size_t>(number - 1)]);
    }

  private:
    // The text of a shared or inline string: its one text, or its formatting runs' texts
    // joined (phonetic runs left out).
    std::string stringOf(const pugi::xml_node& item) const {
        std::string text;
        for (const pugi::xml_node& child : item.children()) {
            if (t_ == child.name()) {
                text += child.text().get();
            } else if (r_ == child.name()) {
                text += child.child(t_.c_str()).text().get();
            }
        }
        return decodeEscapes(text);
    }

    void readSharedStrings(const std::string& part) {
        auto content = zip_.read(part);
        if (!content)
            return;
        pugi::xml_document doc;
        parsePart(doc, *content, file_, part);
        const pugi::xml_node root = doc.document_element();
        setPrefix(prefixOf(root, kMain, ""));
        const std::string item = prefix_ + "si";
        for (const pugi::xml_node& si : root.children(item.c_str()))
            sharedStrings_.push_back(stringOf(si));
    }

    // The kind of number format of every cell style, in order (a cell's "s" is its index).
    void readStyles(const std::string& part) {
        auto content = zip_.read(part);
        if (!content)
            return;
        pugi::xml_document doc;
        parsePart(doc, *content, file_, part);
        const pugi::xml_node root = doc.document_element();
        const std::string p = prefixOf(root, kMain, "");
        std::map<unsigned, FormatKind> own;
        const std::string numFmt = p + "numFmt";
        for (const pugi::xml_node& f : root.child((p + "numFmts").c_str()).children(numFmt.c_str()))
            own[f.attribute("numFmtId").as_uint()] =
                KindOfFormat(f.attribute("formatCode").value());
        const std::string xf = p + "xf";
        for (const pugi::xml_node& x : root.child((p + "cellXfs").c_str()).children(xf.c_str())) {
            const unsigned id = x.attribute("numFmtId").as_uint();
            const auto found = own.find(id);
            styles_.push_back(found != own.end() ? found->second
                                                 : KindOfBuiltinFormat(static_cast<int>(id)));
        }
    }

    void setPrefix(const std::string& p) {
        prefix_ = p;
        t_ = p + "t";
        r_ = p + "r";
    }

    [[noreturn]] void damaged(const std::string& where, const std::string& what) const {
        fail(file_, "está danificado (" + where + ": " + what + ").");
    }

    static std::string cellAt(int row, int column) {
        return "célula da linha " + std::to_string(row) + ", coluna " + std::to_string(column);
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

    std::unique_ptr<CellReader> readWorksheet(const std::string& part) {
        auto content = zip_.read(part);
        if (!content)
            damaged("aba", "a parte \"" + part + "\" falta");
        pugi::xml_document doc;
        parsePart(doc, *content, file_, part);
        const pugi::xml_node root = doc.document_element();
        setPrefix(prefixOf(root, kMain, ""));
        const std::string rowName = prefix_ + "row";
        const std::string cellName = prefix_ + "c";
        const std::string valueName = prefix_ + "v";
        const std::string inlineName = prefix_ + "is";

        auto sheet = std::make_unique<SheetData>();
        int row = 0;
        for (const pugi::xml_node& r :
             root.child((prefix_ + "sheetData").c_str()).children(rowName.c_str())) {
            if (const pugi::xml_attribute at = r.attribute("r")) {
                row = at.as_int();
                if (row < 1 || row > kLastRow)
                    damaged("linha", "número \"" + std::string(at.value()) + "\"");
            } else {
                ++row;
            }
            sheet->startRows(row, row);
            int column = 0;
            for (const pugi::xml_node& c : r.children(cellName.c_str())) {
                if (const pugi::xml_attribute at = c.attribute("r")) {
                    const std::string_view ref = at.value();
                    const auto digits = ref.find_first_of("0123456789");
                    column = ColumnNumber(ref.substr(0, digits));
                    if (column == 0 || digits == 0)
                        damaged("célula", "referência \"" + std::string(ref) + "\"");
                } else {
                    ++column;
                }
                CellValue value = valueOf(c, valueName, inlineName, row, column);
                if (value.kind != CellValue::Kind::Empty)
                    sheet->addCells(column, column, std::move(value));
            }
        }
        sheet->finish();
        return sheet;
    }

    CellValue valueOf(const pugi::xml_node& c, const std::string& valueName,
                      const std::string& inlineName, int row, int column) const {
        const std::string_view type = c.attribute("t").value();
        const pugi::xml_node v = c.child(valueName.c_str());
        const char* text = v.text().get();
        if (type == "inlineStr")
            return CellValue::ofText(stringOf(c.child(inlineName.c_str())));
        if (!v)
            return {};
        if (type == "s") {
            const double index = number(text, row, column);
            if (index < 0 || index >= static_cast<double>(sharedStrings_.size()) ||
                index != std::floor(index)) {
                damaged(cellAt(row, column), "texto " + std::string(text) + " que não existe");
            }
            return CellValue::ofText(sharedStrings_[static_cast<std::size_t>(index)]);
        }
        if (type == "str")
            return CellValue::ofText(decodeEscapes(text));
        if (type == "e")
            return CellValue::ofError(text);
        if (type == "d") {
            auto date = IsoDateText(text);
            return CellValue::ofText(date ? std::move(*date) : decodeEscapes(text));
        }
        if (type == "b")
            return CellValue::ofText(number(text, row, column) != 0 ? kTrue : kFalse);
        if (std::string_view(text).find_first_not_of(" \t\r\n") == std::string_view::npos)
            return {};
        const double n = number(text, row, column);
        const unsigned style = c.attribute("s").as_uint();
        if (style < styles_.size()) {
            if (auto date = SerialDateText(n, styles_[style], from1904_))
                return CellValue::ofText(std::move(*date));
        }
        return CellValue::ofNumber(Significant15(n));
    }

    const ZipArchive& zip_;
    const std::filesystem::path& file_;
    std::vector<std::string> sharedStrings_;
    std::vector<FormatKind> styles_;
    bool from1904_ = false;
    std::string prefix_, t_, r_;
};

}  // namespace

std::unique_ptr<CellReader> ReadXlsx(const ZipArchive& zip, const std::filesystem::path& file,
                                     int number) {
    return XlsxReader(zip, file).read(number);
}

}  // namespace pravec::workbook
