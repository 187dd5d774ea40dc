#pragma once
// Forced writes of a database file: with them on (Firebird's default for a new database) the
// engine writes every changed page through to the disk at once, which makes filling a large
// database many times slower. The demo installation turns them off while its rows go in and on
// again when they are in, as "gfix -write async" and "gfix -write sync" do.

#include <string>

namespace pravec::demo {

// Attaches to the database at `path` (a file of the embedded engine, or "host/port:path") as
// `user` with forced writes set to `on`, which stores the setting in the file, and detaches;
// turning them on also flushes the file to the disk. Raises DatabaseError with the client's
// message.
void setForcedWrites(const std::string& path, const std::string& user, const std::string& password,
                     bool on);

}  // namespace pravec::demo
