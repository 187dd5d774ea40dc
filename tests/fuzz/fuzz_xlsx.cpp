// The .xlsx reader: a zip archive as it is; any other input as the parts of one, split at the
// lines "--": the worksheet, the shared strings, the styles and the workbook part, so that the XML
// varies and not only the archive.

#include "fuzz/fuzz_input.h"
#include "workbook/fixtures.h"

namespace {

const char* const kRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/styles\" Target=\"styles.xml\"/></Relationships>";
const char* const kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pravec;
    const std::string_view input = fuzz::asText(data, size);
    if (fuzz::readIfZip(input, "f.xlsx"))
        return 0;
    std::string parts[4] = {{}, {}, {}, kWorkbook};
    std::size_t at = 0;
    for (std::string& part : parts) {
        if (at > input.size())
            break;
        const auto end = std::min(input.find("\n--\n", at), input.size());
        part = input.substr(at, end - at);
        at = end + 4;
    }
    const std::filesystem::path file = fuzz::folder() / "parts.xlsx";
    workbook::test::writeZip(file,
                             {{"xl/worksheets/sheet1.xml", parts[0]},
                              {"xl/sharedStrings.xml", parts[1]},
                              {"xl/styles.xml", parts[2]},
                              {"xl/workbook.xml", parts[3]},
                              {"xl/_rels/workbook.xml.rels", kRels}},
                             {}, false);
    fuzz::readWorkbook(file);
    return 0;
}
