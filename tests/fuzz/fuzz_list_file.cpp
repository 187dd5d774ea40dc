// The reader of list files (the batch's XML data packets).

#include "batch/list_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pravec;
    try {
        const auto rows = batch::LoadListFile(fuzz::asFile(fuzz::asText(data, size), "lista.xml"));
        for (const batch::ListRecord& r : rows)
            (void)r.text(batch::ListField::Produto);
    } catch (const Error&) {
    }
    return 0;
}
