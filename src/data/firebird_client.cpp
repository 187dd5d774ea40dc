#include "data/firebird_client.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pravec::data::fb {

namespace {

// The embedded engine keeps its lock files in FIREBIRD_LOCK, /tmp/firebird by default, which only
// the firebird group may use. A user of their own gets a folder of their own.
void prepareLockFolder() {
    if (std::getenv("FIREBIRD_LOCK") != nullptr) {
        return;
    }
    const uid_t uid = geteuid();
    if (uid == 0) {
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    const std::string folder = base + "/pravec-firebird-" + std::to_string(uid);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw DatabaseError("Cannot create the Firebird lock folder " + folder + ": " +
                            std::strerror(errno));
    }
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid) {
        throw DatabaseError("The Firebird lock folder " + folder + " is not a folder of this user");
    }
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
        throw DatabaseError("Cannot make the Firebird lock folder " + folder +
                            " private: " + std::strerror(errno));
    }
    setenv("FIREBIRD_LOCK", folder.c_str(), 0);
}

Firebird::IMaster* loadMaster() {
    prepareLockFolder();
    return Firebird::fb_get_master_interface();
}

}  // namespace

Firebird::IMaster* master() {
    static Firebird::IMaster* const instance = loadMaster();
    return instance;
}

Firebird::IUtil* util() {
    return master()->getUtilInterface();
}

std::string message(const Firebird::FbException& e) {
    char buffer[4096];
    const unsigned length = util()->formatStatus(buffer, sizeof buffer, e.getStatus());
    std::string text(buffer, length < sizeof buffer ? length : sizeof buffer - 1);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace pravec::data::fb
