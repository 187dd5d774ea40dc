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
        throw DatabaseError("Não foi possível criar a pasta de travas do Firebird " + folder +
                            ": " + std::strerror(errno));
    }
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid) {
        throw DatabaseError("A pasta de travas do Firebird " + folder +
                            " não é uma pasta deste usuário");
    }
    if ((st.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
        throw DatabaseError("Não foi possível tornar privada a pasta de travas do Firebird " +
                            folder + ": " + std::strerror(errno));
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

bool connectionLost(const Firebird::FbException& e) {
    for (const intptr_t* item = e.getStatus()->getErrors(); *item != isc_arg_end;) {
        const intptr_t argument = item[0];
        if (argument == isc_arg_gds) {
            switch (item[1]) {
                case isc_network_error:
                case isc_net_read_err:
                case isc_net_write_err:
                case isc_conn_lost:
                case isc_lost_db_connection:
                case isc_att_shutdown:
                case isc_net_server_shutdown:
                    return true;
                default:
                    break;
            }
        }
        // A counted string takes two words after its tag, every other argument one.
        item += argument == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

}  // namespace pravec::data::fb
