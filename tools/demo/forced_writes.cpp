#include "forced_writes.h"

#include <fcntl.h>
#include <unistd.h>

#include "data/connection.h"

namespace pravec::demo {

void setForcedWrites(const std::string& path, const std::string& user, const std::string& password,
                     bool on) {
    // The setting is the database file's own: an attachment that asks for it changes it.
    data::Connection c;
    c.setDatabaseName(path);
    c.params() = {"user_name=" + user, std::string("force_write=") + (on ? "1" : "0")};
    if (!password.empty()) {
        c.params().push_back("password=" + password);
    }
    c.connect();
    c.disconnect();
    // What went in while the writes were not forced reaches the disk now (a server flushes its
    // own file when the setting changes; `path` then names no local file).
    if (on) {
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
    }
}

}  // namespace pravec::demo
