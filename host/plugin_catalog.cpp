/*
 * Picks the folder of plug-ins and loads what fits there: candidates are chosen by file name,
 * sorted, opened, and kept only if all five exports resolve. Texts and icon numbers are fetched
 * once, at load; CallProc is stored as a pointer for the host to call later.
 */
#include "plugin_catalog.h"

#include <dlfcn.h>

#include <algorithm>

#include "platform/olestr.h"

namespace zeph {

namespace {

std::string textOf(PravecDescriptionFn fn) {
    char16_t* text = nullptr;
    fn(&text);
    std::string out = pravec::platform::oleStrToUtf8(text);
    // The text handed back belongs to the caller, so it is freed once the UTF-8 copy exists.
    OleStrFree(text);
    return out;
}

}  // namespace

std::filesystem::path defaultPluginFolder(const std::filesystem::path& hostFolder) {
    std::filesystem::path installed = (hostFolder / PRAVEC_HOST_TO_PLUGINS).lexically_normal();
    std::error_code ec;
    return std::filesystem::is_directory(installed, ec) ? installed : hostFolder;
}

PluginCatalog::PluginCatalog(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> candidates;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // A versioned name such as libx.so.1 has the extension .1 and is passed over.
        if (name.starts_with("lib") && entry.path().extension() == ".so") {
            candidates.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting keeps the menu order and the index given to CallProc
    // the same for the same files.
    std::sort(candidates.begin(), candidates.end());
    for (const auto& path : candidates) {
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            continue;
        auto description = reinterpret_cast<PravecDescriptionFn>(dlsym(handle, "Description"));
        auto category = reinterpret_cast<PravecDescriptionFn>(dlsym(handle, "Category"));
        auto selectIcon = reinterpret_cast<PravecIconFn>(dlsym(handle, "SelectIcon"));
        auto categoryIcon = reinterpret_cast<PravecIconFn>(dlsym(handle, "CategoryIcon"));
        auto callProc = reinterpret_cast<PravecCallProcFn>(dlsym(handle, "CallProc"));
        if (!description || !category || !selectIcon || !categoryIcon || !callProc) {
            dlclose(handle);
            continue;
        }
        // The handle is not kept or closed, since callProc points into the library's code.
        plugins_.push_back(
            {path, textOf(description), textOf(category), selectIcon(), categoryIcon(), callProc});
    }
}

}  // namespace zeph
