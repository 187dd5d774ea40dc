#pragma once
// The two folders the program keeps files in: the folder of the host's executable (dbconfig.ini,
// config_columns.ini, ZEPHError.log) and the batch list folder ("ListaCalculo" in the user's
// home). Tests point both at a temporary folder; the program reads no environment variable.

#include <filesystem>
#include <optional>

namespace pravec::platform {

enum class Folder { Executable, Lists };

std::filesystem::path folder(Folder which);

// Redirects both folders: the executable folder becomes `root` and the list folder
// `root / "ListaCalculo"`. std::nullopt restores the real folders.
void redirectFolders(std::optional<std::filesystem::path> root);

}  // namespace pravec::platform
