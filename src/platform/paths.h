#pragma once
// The folders the program keeps files in:
//
// - Executable: the folder of the running program (the host's, since the plug-in runs inside it).
// - Configuration: the folder of dbconfig.ini and config_columns.ini. The folder that the
//   environment variable PRAVEC_CONFIG_DIR names when it is set; else the executable's folder
//   when dbconfig.ini is there (a build tree, a demo installation beside the host); else the
//   installed program's folder, /etc/pravec (kSystemConfigurationFolder).
// - Log: the folder of ZEPHError.log: the configuration folder, except when that is the system's
//   (which a clerk may not write): then the user's own, ~/.local/state/pravec, made when asked for.
// - Lists: the batch list folder, "ListaCalculo" in the user's home.
//
// Nothing is cached: the configuration and log folders cost a getenv, a readlink and a stat a call
// (an activation of the window, an error logged), so a dbconfig.ini put in place counts at once.
// The home folder comes from the password database, never from HOME. Tests and the
// command-line programs' --folder point them all at one folder.

#include <filesystem>
#include <optional>

namespace pravec::platform {

enum class Folder { Executable, Configuration, Log, Lists };

std::filesystem::path folder(Folder which);

// Where an installed program looks for dbconfig.ini when nothing else names a folder.
extern const char* const kSystemConfigurationFolder;
// The environment variable that names the configuration folder.
extern const char* const kConfigurationVariable;

// Redirects every folder: the executable, configuration and log folders become `root` and the
// list folder `root / "ListaCalculo"`. std::nullopt restores the real folders.
void redirectFolders(std::optional<std::filesystem::path> root);

}  // namespace pravec::platform
