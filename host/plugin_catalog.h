#pragma once
// The plug-ins the host finds: every lib*.so in a folder that exports the five functions of the
// plug-in contract. Each is listed under the category its Category export gives.

#include <filesystem>
#include <string>
#include <vector>

#include "plugin/exports.h"

namespace zeph {

struct Plugin {
    std::filesystem::path path;
    std::string description;
    std::string category;
    std::int32_t selectIcon = 0;
    std::int32_t categoryIcon = 0;
    PravecCallProcFn callProc = nullptr;
};

// The folder the host looks for plug-ins in when none is named: the installed plug-in folder
// (../lib/<triplet>/zeph/plugins from an installed host's folder, /usr/bin), when it is there;
// else the host's own folder (a build tree, where the plug-in is linked beside the host). Both
// are found from `hostFolder`, so an installed tree unpacked elsewhere finds its own plug-ins.
std::filesystem::path defaultPluginFolder(const std::filesystem::path& hostFolder);

class PluginCatalog {
  public:
    // Loads every plug-in of the folder; libraries that are no plug-ins are let go silently.
    // A plug-in stays loaded until the process ends: its windows may outlive the catalogue.
    explicit PluginCatalog(const std::filesystem::path& folder);

    const std::vector<Plugin>& plugins() const { return plugins_; }

  private:
    std::vector<Plugin> plugins_;
};

}  // namespace zeph
