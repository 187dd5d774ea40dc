/*
 * Gives the batch windows their shared flags and the folder for their lists, which is made on
 * demand.
 */
#include "batch/batch_state.h"

#include <system_error>

#include "platform/error.h"
#include "platform/paths.h"

namespace pravec::batch {

BatchFlags& LibraryBatchFlags() {
    static BatchFlags flags;
    return flags;
}

std::filesystem::path ListFolder() {
    const std::filesystem::path folder = platform::folder(platform::Folder::Lists);
    // A folder that already exists leaves ec clear; a failure is raised below.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        throw Error("Não foi possível criar a pasta " + folder.string() + ": " + ec.message());
    return folder;
}

}  // namespace pravec::batch
