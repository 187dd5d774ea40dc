/*
 * Wraps the client library's attach, create, detach, drop, transaction and script calls for the
 * connection code. Opening collects the parameters in a Dpb, borrows the dispatcher for one call
 * and returns a raw attachment, which the caller ends through detachQuietly or dropQuietly.
 * Opening calls pass through fb::translated and surface as DatabaseError; closing calls swallow
 * the client's exception and let the handle go. runScript builds on startTransaction for each
 * statement it runs.
 */
#include "data/attachment.h"

#include <cstdint>

#include "data/firebird_client.h"
#include "data/sql_text.h"
#include "data/watchdog.h"

namespace pravec::data {

namespace {

using Firebird::IXpbBuilder;

constexpr int kDialect = 3;
constexpr int kPageSize = 8192;

// A DPB that the builder disposes of when it goes.
class Dpb {
  public:
    Dpb() {
        builder_ = fb::translated(
            "", [&] { return fb::util()->getXpbBuilder(&status_, IXpbBuilder::DPB, nullptr, 0); });
    }
    ~Dpb() { builder_->dispose(); }
    // A copy would dispose of the same builder twice.
    Dpb(const Dpb&) = delete;
    Dpb& operator=(const Dpb&) = delete;

    void add(unsigned char tag, const std::string& value) {
        fb::translated("", [&] { builder_->insertString(&status_, tag, value.c_str()); });
    }
    void add(unsigned char tag, int value) {
        fb::translated("", [&] { builder_->insertInt(&status_, tag, value); });
    }
    void addTag(unsigned char tag) {
        fb::translated("", [&] { builder_->insertTag(&status_, tag); });
    }
    unsigned length() {
        return fb::translated("", [&] { return builder_->getBufferLength(&status_); });
    }
    // Points into the builder's own memory: use it while the Dpb lives and before another add.
    const unsigned char* buffer() {
        return fb::translated("", [&] { return builder_->getBuffer(&status_); });
    }

  private:
    fb::Status status_;
    IXpbBuilder* builder_;
};

unsigned char parameterTag(const std::string& name) {
    const std::string key = upperName(name);
    if (key == "USER_NAME") {
        return isc_dpb_user_name;
    }
    if (key == "PASSWORD") {
        return isc_dpb_password;
    }
    if (key == "LC_CTYPE") {
        return isc_dpb_lc_ctype;
    }
    if (key == "SQL_ROLE_NAME") {
        return isc_dpb_sql_role_name;
    }
    if (key == "FORCE_WRITE") {
        return isc_dpb_force_write;
    }
    // Only the name: the value may be a password.
    throw DatabaseError("Parâmetro de conexão desconhecido: " + name);
}

// Strips blanks only, not tabs. One blank on each side of user_name gives first 1 and last 9, so 9
// characters are kept; a text of blanks alone yields an empty string.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The caller owns a reference to the dispatcher and must release it on success and on failure
// alike.
Firebird::IProvider* provider() {
    return fb::master()->getDispatcher();
}

}  // namespace

Firebird::IAttachment* attachDatabase(const std::string& name,
                                      const std::vector<std::string>& params, int connectTimeout) {
    Dpb dpb;
    dpb.add(isc_dpb_sql_dialect, kDialect);
    if (connectTimeout > 0)
        dpb.add(isc_dpb_connect_timeout, connectTimeout);
    // Tells the client that the database name is UTF-8; otherwise it would read the bytes in the
    // system's character set.
    dpb.addTag(isc_dpb_utf8_filename);
    bool charsetGiven = false;
    for (const std::string& param : params) {
        // Splits at the first equals sign, so password=a=b gives the value a=b. The key is trimmed
        // but the value keeps its blanks, which may belong to a password. Without an equals sign
        // the whole text is the key and the value is empty.
        const auto equals = param.find('=');
        const std::string key = trimmed(param.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : param.substr(equals + 1);
        const unsigned char tag = parameterTag(key);
        charsetGiven = charsetGiven || tag == isc_dpb_lc_ctype;
        if (tag == isc_dpb_force_write) {
            if (value != "0" && value != "1")
                throw DatabaseError("force_write aceita 0 ou 1");
            dpb.add(tag, value == "1" ? 1 : 0);
        } else {
            dpb.add(tag, value);
        }
    }
    if (!charsetGiven) {
        dpb.add(isc_dpb_lc_ctype, std::string("UTF8"));
    }
    fb::Status status;
    Firebird::IProvider* dispatcher = provider();
    try {
        Firebird::IAttachment* attachment = fb::translated("", [&] {
            return dispatcher->attachDatabase(&status, name.c_str(), dpb.length(), dpb.buffer());
        });
        dispatcher->release();
        return attachment;
    } catch (...) {
        dispatcher->release();
        throw;
    }
}

Firebird::IAttachment* createDatabaseFile(const std::string& path, const std::string& user,
                                          const std::string& password) {
    Dpb dpb;
    dpb.add(isc_dpb_sql_dialect, kDialect);
    dpb.addTag(isc_dpb_utf8_filename);
    dpb.add(isc_dpb_page_size, kPageSize);
    dpb.add(isc_dpb_user_name, user);
    dpb.add(isc_dpb_password, password);
    // Stored in the new database as its default, whereas lc_ctype below applies to this attachment
    // alone.
    dpb.add(isc_dpb_set_db_charset, std::string("UTF8"));
    dpb.add(isc_dpb_lc_ctype, std::string("UTF8"));
    fb::Status status;
    Firebird::IProvider* dispatcher = provider();
    try {
        Firebird::IAttachment* attachment = fb::translated("", [&] {
            return dispatcher->createDatabase(&status, path.c_str(), dpb.length(), dpb.buffer());
        });
        dispatcher->release();
        return attachment;
    } catch (...) {
        dispatcher->release();
        throw;
    }
}

void detachQuietly(Firebird::IAttachment*& attachment, std::chrono::milliseconds limit) {
    if (attachment == nullptr) {
        return;
    }
    // Has to stand before the detach and live past it, since the call itself takes no time limit.
    const Deadline deadline(attachment, limit);
    fb::Status status;
    try {
        attachment->detach(&status);
    } catch (const Firebird::FbException&) {
        // A successful detach gives up the interface itself; after a failure that reference is
        // still held and is dropped here.
        attachment->release();
    }
    attachment = nullptr;
}

// One round trip to the server. It sets no limit of its own, so takeUpParked puts a Deadline
// around it; a false result leaves the attachment for the caller to let go.
bool alive(Firebird::IAttachment* attachment) {
    fb::Status status;
    try {
        attachment->ping(&status);
        return true;
    } catch (const Firebird::FbException&) {
        return false;
    }
}

void dropQuietly(Firebird::IAttachment*& attachment) {
    if (attachment == nullptr) {
        return;
    }
    fb::Status status;
    try {
        attachment->dropDatabase(&status);
    } catch (const Firebird::FbException&) {
        attachment->release();
    }
    attachment = nullptr;
}

Firebird::ITransaction* startTransaction(Firebird::IAttachment* attachment, bool readOnly,
                                         int lockTimeout) {
    static const unsigned char readOnlyTpb[] = {isc_tpb_version3, isc_tpb_read,
                                                isc_tpb_read_committed, isc_tpb_rec_version,
                                                isc_tpb_nowait};
    static const unsigned char noWaitTpb[] = {isc_tpb_version3, isc_tpb_write,
                                              isc_tpb_read_committed, isc_tpb_rec_version,
                                              isc_tpb_nowait};
    // The lock timeout's value: its length, then the number, least significant byte first.
    const auto seconds = static_cast<std::uint32_t>(lockTimeout);
    // Built at each call because the timeout varies. 300 seconds is 1 * 256 + 44, so the last four
    // bytes are 44, 1, 0, 0.
    const unsigned char waitTpb[] = {isc_tpb_version3,
                                     isc_tpb_write,
                                     isc_tpb_read_committed,
                                     isc_tpb_rec_version,
                                     isc_tpb_wait,
                                     isc_tpb_lock_timeout,
                                     4,
                                     static_cast<unsigned char>(seconds),
                                     static_cast<unsigned char>(seconds >> 8),
                                     static_cast<unsigned char>(seconds >> 16),
                                     static_cast<unsigned char>(seconds >> 24)};
    const unsigned char* tpb = readOnly ? readOnlyTpb : lockTimeout > 0 ? waitTpb : noWaitTpb;
    // The pointer has lost the array's size, so this choice must test the same conditions in the
    // same order as the one above.
    const unsigned length = readOnly          ? sizeof readOnlyTpb
                            : lockTimeout > 0 ? sizeof waitTpb
                                              : sizeof noWaitTpb;
    fb::Status status;
    return fb::translated("", [&] { return attachment->startTransaction(&status, length, tpb); });
}

// Earlier statements stay committed when a later one fails. The separate commits also let a
// statement use a table that the one before it created, which Firebird makes usable at commit.
void runScript(Firebird::IAttachment* attachment, std::string_view script) {
    for (const std::string& statement : splitScript(script)) {
        if (upperName(statement) == "COMMIT" || upperName(statement) == "COMMIT WORK") {
            continue;
        }
        const std::string firstLine = statement.substr(0, statement.find('\n'));
        Firebird::ITransaction* transaction = startTransaction(attachment, false, 0);
        fb::Status status;
        try {
            // The commit sits in the same call, so a failure at commit time also names the
            // statement's first line.
            fb::translated(firstLine, [&] {
                attachment->execute(&status, transaction, 0, statement.c_str(), kDialect, nullptr,
                                    nullptr, nullptr, nullptr);
                transaction->commit(&status);
            });
        } catch (...) {
            // A failed rollback must not replace the error that led here, so it is swallowed and
            // the outer throw passes on the first one.
            try {
                transaction->rollback(&status);
            } catch (const Firebird::FbException&) {
                transaction->release();
            }
            throw;
        }
    }
}

}  // namespace pravec::data
