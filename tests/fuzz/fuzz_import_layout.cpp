// The import layout (config_columns.ini) as the spreadsheet import reads it.

#include "config/import_layout.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pravec;
    try {
        config::ImportLayout layout;
        config::CarregarColunas(layout,
                                fuzz::asFile(fuzz::asText(data, size), "config_columns.ini"));
    } catch (const Error&) {
    }
    return 0;
}
