// The .xls reader: a compound document as it is; any other input as the workbook stream of one,
// so that the records vary and not only the container.

#include "fuzz/fuzz_input.h"
#include "workbook/fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pravec;
    std::string bytes(fuzz::asText(data, size));
    if (!bytes.starts_with("\xD0\xCF\x11\xE0"))
        bytes = workbook::test::compoundFile(u"Workbook", bytes);
    fuzz::readWorkbook(fuzz::asFile(bytes, "f.xls"));
    return 0;
}
