// dbconfig.ini as the main connection reads it: the server, the timeout and every store's
// database.

#include "data/database.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pravec;
    try {
        data::Database database;
        database.ReadDatabaseConfig(fuzz::asFile(fuzz::asText(data, size), "dbconfig.ini"));
    } catch (const Error&) {
    }
    return 0;
}
