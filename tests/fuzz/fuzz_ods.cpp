// The .ods reader: a zip archive as it is; any other input as the content.xml of one, so that the
// XML varies and not only the archive.

#include "fuzz/fuzz_input.h"
#include "workbook/fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pravec;
    const std::string_view input = fuzz::asText(data, size);
    if (fuzz::readIfZip(input, "f.ods"))
        return 0;
    const std::filesystem::path file = fuzz::folder() / "content.ods";
    workbook::test::writeZip(file,
                             {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                              {"content.xml", std::string(input)}},
                             {}, false);
    fuzz::readWorkbook(file);
    return 0;
}
