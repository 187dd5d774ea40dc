#pragma once
// Attachments and transactions of the client library, and scripts run on an attachment.
// Internal to src/data.

#include <firebird/Interface.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace pravec::data {

// Attaches with dialect 3 and the given "name=value" parameters (UTF8 unless lc_ctype is given);
// a server that does not accept the connection within `connectTimeout` seconds (0: the client's
// default) fails it.
Firebird::IAttachment* attachDatabase(const std::string& name,
                                      const std::vector<std::string>& params, int connectTimeout);
// Creates the database file (page size 8192, default character set UTF8) and stays attached.
Firebird::IAttachment* createDatabaseFile(const std::string& path, const std::string& user,
                                          const std::string& password);
// Detaches, or drops the database; a failure lets the attachment go. Both set it to null. A
// detach that gets no answer within `limit` (0: no limit) is cut off.
void detachQuietly(Firebird::IAttachment*& attachment, std::chrono::milliseconds limit);
void dropQuietly(Firebird::IAttachment*& attachment);
// Whether the attachment still answers (a server may have gone away meanwhile).
bool alive(Firebird::IAttachment* attachment);

// Starts a read-committed transaction. A read-only one never waits; a read-write one waits for a
// row that another transaction holds at most `lockTimeout` seconds (0: not at all).
Firebird::ITransaction* startTransaction(Firebird::IAttachment* attachment, bool readOnly,
                                         int lockTimeout);

// Runs every statement of the script (see splitScript) in a transaction of its own, committed at
// once; COMMIT statements are skipped.
void runScript(Firebird::IAttachment* attachment, std::string_view script);

}  // namespace pravec::data
