/*
 * Works out on each call where the program's files belong. A redirected root, shared by all
 * threads under a mutex, is consulted first and answers for every folder. Otherwise the
 * executable's path, the environment and the password database decide, and the log folder follows
 * from the outcome of the configuration lookup. Only a request for the log folder can create
 * anything on disk.
 */
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/error.h"

namespace pravec::platform {
namespace {

constexpr const char* kListFolderName = "ListaCalculo";
constexpr const char* kDatabaseConfigFile = "dbconfig.ini";

std::mutex redirectMutex;
std::optional<std::filesystem::path> redirectedRoot;

std::filesystem::path executableFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        throw Error("Não foi possível encontrar o executável do programa (/proc/self/exe): " +
                    ec.message());
    }
    return exe.parent_path();
}

// The home folder from the password database, so that no environment variable decides it.
std::filesystem::path homeFolder() {
    const uid_t uid = getuid();
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, hence the fallback size.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    int rc = 0;
    // ERANGE means that the entry did not fit. The strings of `entry` lie inside `buffer`, so
    // after a resize the lookup has to run again before they are read.
    while ((rc = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE) {
        buffer.resize(buffer.size() * 2);
    }
    if (rc != 0) {
        throw Error("Não foi possível ler a base de usuários do sistema para o usuário " +
                    std::to_string(uid) + ": " + std::strerror(rc));
    }
    // A user without an entry is reported as success with `found` null, which is why this is
    // checked apart from `rc`.
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
        throw Error("O usuário " + std::to_string(uid) + " do sistema não tem pasta pessoal");
    }
    return found->pw_dir;
}

// The configuration folder, and whether it is the installed program's.
std::pair<std::filesystem::path, bool> configurationFolder() {
    // A variable that is set but empty counts as unset. A relative name is resolved against the
    // current working directory.
    if (const char* named = std::getenv(kConfigurationVariable); named && *named)
        return {std::filesystem::absolute(named), false};
    std::filesystem::path exe = executableFolder();
    std::error_code ec;
    // With the error code passed, a failed check does not throw but counts as no file there, and
    // the lookup falls through to the system folder.
    if (std::filesystem::is_regular_file(exe / kDatabaseConfigFile, ec))
        return {std::move(exe), false};
    return {kSystemConfigurationFolder, true};
}

// ~/.local/state/pravec, made private to the user when missing.
std::filesystem::path userStateFolder() {
    const std::filesystem::path state = homeFolder() / ".local" / "state" / "pravec";
    std::error_code ec;
    // True only when the folder was newly made, so the permissions of an existing one are left
    // alone. Errors are not raised here; the path is returned either way.
    if (std::filesystem::create_directories(state, ec))
        std::filesystem::permissions(state, std::filesystem::perms::owner_all, ec);
    return state;
}

}  // namespace

const char* const kSystemConfigurationFolder = PRAVEC_SYSTEM_CONFIGURATION_FOLDER;
const char* const kConfigurationVariable = "PRAVEC_CONFIG_DIR";

std::filesystem::path folder(Folder which) {
    {
        // The inner block releases the mutex before the lookups below, which touch the file system
        // and the password database.
        const std::lock_guard lock(redirectMutex);
        if (redirectedRoot) {
            return which == Folder::Lists ? *redirectedRoot / kListFolderName : *redirectedRoot;
        }
    }
    switch (which) {
        case Folder::Executable:
            return executableFolder();
        case Folder::Configuration:
            return configurationFolder().first;
        case Folder::Log: {
            auto [configuration, system] = configurationFolder();
            return system ? userStateFolder() : configuration;
        }
        case Folder::Lists:
            break;
    }
    return homeFolder() / kListFolderName;
}

void redirectFolders(std::optional<std::filesystem::path> root) {
    const std::lock_guard lock(redirectMutex);
    redirectedRoot = std::move(root);
}

}  // namespace pravec::platform
