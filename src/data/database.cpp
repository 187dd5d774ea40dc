/*
 * Points one connection at one database after another, under names and timeouts read from an ini
 * file. A move parks the attachment it leaves; a visit wraps such a move around a callback and
 * then calls returnHome, whether or not the callback failed. Reads share one read-only transaction
 * and one query object, so each new read closes the result before it. A failed connect is reported
 * together with the place its database name came from.
 */
#include "data/database.h"

#include <charconv>
#include <cstdio>

#include "platform/ini.h"

namespace pravec::data {

namespace {

// StorePath returns a reference, so its answer for an unknown code must outlive the call.
const std::string kNoPath;

// A connection string in double quotes, its control characters (a damaged file's) written \xNN.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where plain char is signed, bytes from 0x80 up are negative and would pass the test
        // below 0x20, so accented letters would be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the x, two hex digits and the terminator: a tab becomes
            // \x09.
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            out += code;
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

// A number of seconds of section SERVIDOR: whole seconds from 1 to 3600, the default when the key
// is missing or empty; anything else is refused with the key's name.
std::chrono::seconds seconds(const platform::IniFile& ini, const std::string& key,
                             std::chrono::seconds fallback, const std::filesystem::path& iniPath) {
    const std::string text = ini.value("SERVIDOR", key);
    if (text.empty())
        return fallback;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "15s" gives 15 without an error
    // and only the comparison of end refuses it. Text without a number and numbers too large for
    // int come back as errors; 0 and 3601 fail the range.
    if (error == std::errc() && end == text.data() + text.size() && value >= 1 && value <= 3600)
        return std::chrono::seconds(value);
    throw DatabaseError("O valor " + quoted(text) + " de " + key + " (seção [SERVIDOR] de " +
                        iniPath.string() +
                        ") não vale: deve ser um número inteiro de segundos de 1 a 3600.");
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string sourceText(const Database::Source& source) {
    const std::string file = source.iniPath.string();
    switch (source.origin) {
        case Database::Origin::Key:
            return "chave " + source.key + " de " + file;
        case Database::Origin::NoSection:
            return "o padrão: " + file + " não tem a seção [DB]";
        case Database::Origin::NoKey:
            return "o padrão: falta a chave " + source.key + " em " + file;
        case Database::Origin::EmptyKey:
            return "o padrão: a chave " + source.key + " está vazia em " + file;
        case Database::Origin::NotRead:
            break;
    }
    // NotRead covers two cases, told apart by the path: none was given yet, or ReadDatabaseConfig
    // stored one and found no file there.
    return file.empty() ? "dbconfig.ini ainda não foi lido" : file + " não existe";
}

}  // namespace

// These limits stay in force when the ini file does not exist, since ReadDatabaseConfig then
// returns before setting any.
Database::Database() {
    AIBZEPH.setTimeout(kDefaultConnectTimeout);
    AIBZEPH.setLockTimeout(kDefaultLockTimeout);
}

void Database::connect() {
    try {
        AIBZEPH.connect();
    } catch (const DatabaseError& e) {
        std::string text = "Não foi possível conectar " + describe(AIBZEPH.databaseName()) + ".";
        if (contains(e.detail(), "Database already opened with engine instance")) {
            text +=
                "\nO banco de dados está em uso por outro programa: o motor embutido do Firebird "
                "abre cada banco para um programa só. Para vários usuários ao mesmo tempo é "
                "preciso um servidor Firebird.";
        }
        // Kind and detail are carried over, so that callers can still tell a lost or silent server
        // from a refusal.
        throw DatabaseError(text + "\n" + e.what(), e.kind(), e.detail());
    }
    ++connects_;
}

// The first match wins: support, then the stores in order, then the login. A login database that
// is also a store's is therefore described as the store's.
std::string Database::describe(const std::string& name) const {
    if (name == SupportDatabase && supportSource_.origin != Origin::NotRead)
        return "ao banco de suporte, " + quoted(name) + " (" + sourceText(supportSource_) + ")";
    for (std::size_t i = 0; i < kStores.size(); ++i) {
        if (storeSources_[i].origin != Origin::NotRead && name == storePaths_[i]) {
            return "ao banco da loja " + std::string(kStores[i].code) + ", " + quoted(name) + " (" +
                   sourceText(storeSources_[i]) + ")";
        }
    }
    if (name == loginDatabase_)
        return "ao banco de dados do login, " + quoted(name);
    Source unread;
    unread.iniPath = iniPath_;
    return "ao banco de dados " + quoted(name) + " (" + sourceText(unread) + ")";
}

void Database::open(const std::string& databaseName, const std::string& userName,
                    const std::string& password) {
    AIBZEPH.disconnect();
    AIBZEPH.setDatabaseName(databaseName);
    auto& params = AIBZEPH.params();
    params.clear();
    params.push_back("user_name=" + userName);
    params.push_back("password=" + password);
    // Set before connecting, because describe needs it to word a failure. HomeDatabase changes
    // only after success, so a failed login keeps the earlier home.
    loginDatabase_ = databaseName;
    connect();
    HomeDatabase = databaseName;
}

void Database::pointAt(const std::string& name) {
    // The attachment waits for the connection's return: most moves are short visits.
    AIBZEPH.park();
    AIBZEPH.setDatabaseName(name);
    connect();
}

void Database::reconnect() {
    AIBZEPH.disconnect();
    connect();
}

void Database::beginReads() {
    if (readTransaction.active() && readTransaction.access() == TransactionAccess::ReadOnly)
        return;
    // A transaction open for writing is ended here, and its uncommitted changes are lost.
    readTransaction.rollback();
    readTransaction.start(TransactionAccess::ReadOnly);
}

Query& Database::read(std::string sql) {
    beginReads();
    // Callers all receive the same query object: a reference kept from an earlier call now carries
    // the new text.
    readQuery.close();
    readQuery.setSql(std::move(sql));
    return readQuery;
}

Database::Preview::Preview(Database& database) : database_(database) {
    // What the reads left open ends before, so that they start again within the preview.
    database_.readTransaction.rollback();
    // This throws while any transaction of the connection holds a handle. A throw leaves no
    // Preview object behind, so the destructor does not run.
    database_.AIBZEPH.beginPreview();
}

Database::Preview::~Preview() {
    try {
        end();
    } catch (const std::exception&) {
        // The server takes back an unfinished transaction by itself.
    }
}

// Call this before destruction to learn of a failed rollback, which the destructor swallows. A
// second call does nothing, because endPreview clears its state first.
void Database::Preview::end() {
    database_.AIBZEPH.endPreview();
}

void Database::visit(const std::string& target, const std::function<void()>& statements) {
    // Inside a visit to the same database the connection is there already: the statements run
    // where they are, and the outer visit returns home.
    if (visiting_ && AIBZEPH.connected() && AIBZEPH.databaseName() == target) {
        beginReads();
        statements();
        return;
    }
    struct Visiting {
        bool& flag;
        bool before;
        explicit Visiting(bool& f) : flag(f), before(f) { flag = true; }
        ~Visiting() { flag = before; }
    };
    try {
        pointAt(target);
        beginReads();
        // Set only once the move and the read transaction have succeeded, and restored when the
        // try block is left, so returnHome already runs with the earlier value.
        const Visiting visiting(visiting_);
        statements();
    } catch (const std::exception& failure) {
        // When the way home fails as well (a server that stopped answering serves both), both
        // failures are reported.
        try {
            returnHome();
        } catch (const std::exception& home) {
            // The first failure may come from the callback and be no DatabaseError; it then adds
            // its message but no detail. The kind reported is that of the failed return.
            const auto* first = dynamic_cast<const DatabaseError*>(&failure);
            const auto* database = dynamic_cast<const DatabaseError*>(&home);
            std::string detail = first ? first->detail() : std::string();
            if (database && !database->detail().empty())
                detail += (detail.empty() ? "" : "\n") + database->detail();
            throw DatabaseError(std::string(failure.what()) + "\n" + home.what(),
                                database ? database->kind() : DatabaseError::Kind::Other, detail);
        }
        throw;
    } catch (...) {
        // Reached by exceptions not derived from std::exception, which carry no message to
        // combine.
        returnHome();
        throw;
    }
    // Outside the try block, so a failure here goes straight to the caller instead of starting a
    // second return.
    returnHome();
}

void Database::ReadDatabaseConfig(const std::filesystem::path& iniPath) {
    iniPath_ = iniPath;
    std::error_code ec;
    // With the error code this call does not throw; a path that cannot be examined counts as
    // missing.
    if (!std::filesystem::exists(iniPath, ec))
        return;
    const platform::IniFile ini(iniPath);
    const std::string server = ini.value("SERVIDOR", "Endereco", "localhost");
    const bool hasSection = ini.hasSection("DB");
    // An empty value names no database: it yields the default, as a missing key does.
    auto read = [&](std::string_view key, std::string_view defaultPath, Source& source) {
        // Assumes the key supplies the name; the origin is corrected below when the value turns
        // out empty.
        source = {Origin::Key, std::string(key), iniPath};
        std::string value = ini.value("DB", key);
        if (!value.empty())
            return value;
        source.origin = !hasSection             ? Origin::NoSection
                        : ini.hasKey("DB", key) ? Origin::EmptyKey
                                                : Origin::NoKey;
        // Only defaults get the server prefix: localhost and data.fdb give localhost:data.fdb, and
        // the colon marks the name as remote for the connection's time limit. A configured value
        // is used as written.
        return server + ":" + std::string(defaultPath);
    };
    SupportDatabase = read(kSupportKey, kSupportDefaultPath, supportSource_);
    // kStores, storePaths_ and storeSources_ run in parallel: one index means the same store in
    // all three.
    for (std::size_t i = 0; i < kStores.size(); ++i)
        storePaths_[i] = read(kStores[i].configKey, kStores[i].defaultPath, storeSources_[i]);
    // Last, so that a refused value leaves the databases read and the timeouts as they were.
    const auto connectTimeout = seconds(ini, "TempoConexao", kDefaultConnectTimeout, iniPath);
    const auto lockTimeout = seconds(ini, "TempoBloqueio", kDefaultLockTimeout, iniPath);
    AIBZEPH.setTimeout(connectTimeout);
    AIBZEPH.setLockTimeout(lockTimeout);
}

// The result refers to the stored path, so a later ReadDatabaseConfig changes what a kept
// reference shows. Codes are compared exactly, and an unknown one yields the empty path.
const std::string& Database::StorePath(std::string_view storeCode) const {
    for (std::size_t i = 0; i < kStores.size(); ++i) {
        if (kStores[i].code == storeCode)
            return storePaths_[i];
    }
    return kNoPath;
}

bool Database::IsHeadStoreDatabase() const {
    std::string name = AIBZEPH.databaseName();
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name == StorePath(kHeadStore);
}

}  // namespace pravec::data
