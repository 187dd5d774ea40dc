#pragma once
// The main connection of the window (AIBZEPH) with the read-only transaction of its reads and
// two queries on it, and the store registry read from dbconfig.ini: the connection
// string of every store and of the support database, the home database, and the moves of the one
// connection between them.
//
// dbconfig.ini, section "DB", names each database under its key (SUPORTE, VORTA, FERNO, ...). A
// missing or empty key yields the default path on the main server. The main server's address is
// the installation's setting "Endereco" of section "SERVIDOR" in the same file (default
// localhost); "TempoConexao" in the same section is how many seconds the connection waits for a
// server, the login's included: whole seconds from 1 to 3600, 15 when missing or empty.
// "TempoBloqueio", read the same way (10 when missing or empty), is how long a write waits for a
// row that another clerk's transaction holds (Connection::setLockTimeout). Blanks and
// carriage returns around names and values do not count.
//
// A failed connection says which database it was for (a store, the support database, the login's
// database), its connection string, and where that came from: the key of dbconfig.ini, or the
// default because the file, its [DB] section or the key is missing or empty. With the embedded
// engine, a database that another program holds open is reported as such.

#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "data/connection.h"
#include "data/stores.h"

namespace pravec::data {

class Database {
  public:
    Database();

    Connection AIBZEPH;
    // The transaction of the window's reads, read-only (see read()); the writes start
    // transactions of their own.
    Transaction readTransaction{AIBZEPH};
    // The query of read().
    Query readQuery{AIBZEPH, readTransaction};
    // A second query on the reads' transaction, for a read made while one of readQuery stays
    // open around it (the promotion panel's check of a copy while it walks the family).
    Query innerReadQuery{AIBZEPH, readTransaction};

    // Opens the connection on `databaseName` with these credentials ("user_name=", "password="
    // in that order) and makes it the home database.
    void open(const std::string& databaseName, const std::string& userName,
              const std::string& password);
    // Points the connection at `name` and connects. The attachment it leaves stays open for its
    // return (Connection::park), so a visit to the support or the head store's database and back
    // costs no new attachment, and the reads' transaction there waits for the next visit: no
    // transaction start either.
    void pointAt(const std::string& name);
    // Disconnects (every attachment) and connects again, afresh, to the database it was on.
    void reconnect();
    void disconnect() { AIBZEPH.disconnect(); }

    // The read idiom: makes sure the reads' transaction is an active read-only one, closes
    // readQuery and gives it `sql`. The caller binds the parameters and opens it. Each
    // statement of a read-committed transaction sees every commit made before it, and a read-only
    // one costs the database nothing while it stays open, so the transaction is started only
    // when the connection has none on its database (the first read there, or after a
    // reconnection): the reads of a load or of an activation share one, with no round trip of
    // their own for it, and a move to another database and back finds it waiting (see
    // Connection::park).
    Query& read(std::string sql);
    // The reads' transaction as read() leaves it: active and read-only.
    void beginReads();

    // A temporary visit: points the connection at `target`, starts the reads' (read-only)
    // transaction there, runs the statements, and returns to the home database, also when they
    // fail (the error then goes on to the caller). A visit inside a visit to the same database
    // runs where it is.
    void visit(const std::string& target, const std::function<void()>& statements);
    void returnHome() { pointAt(HomeDatabase); }

    // A preview on the database the connection is on (Connection::beginPreview), from its
    // making to end() or its going: every read of the reads' transaction and every write, of
    // any transaction of the connection, runs in the preview's one read-write transaction, so
    // each sees what the ones before wrote, and the end rolls it all back. The reads'
    // transaction is ended first, so the reads after it start within the preview. Visits to
    // other databases read as usual and may write nothing.
    class Preview {
      public:
        explicit Preview(Database& database);
        ~Preview();
        Preview(const Preview&) = delete;
        Preview& operator=(const Preview&) = delete;
        // Rolls the preview back; raises when the rollback fails (nothing was committed either
        // way).
        void end();

      private:
        Database& database_;
    };

    // Reads dbconfig.ini; a missing file changes nothing. A value of TempoConexao or TempoBloqueio
    // that is not whole seconds from 1 to 3600 raises DatabaseError naming the key and the file,
    // after the databases were read; both timeouts then stay as they were.
    void ReadDatabaseConfig(const std::filesystem::path& iniPath);
    static constexpr std::chrono::seconds kDefaultConnectTimeout{15};
    static constexpr std::chrono::seconds kDefaultLockTimeout{10};
    // The connection string of a store (empty before the first read, or for an unknown code).
    const std::string& StorePath(std::string_view storeCode) const;
    // True when the connection is on the head store's database: its name, with the letters A to Z
    // made small, equals VORTA's path exactly as written in dbconfig.ini.
    bool IsHeadStoreDatabase() const;

    std::string SupportDatabase;
    std::string HomeDatabase;

    // How often the connection connected (a switch to the current store must not reconnect).
    std::size_t connectCount() const { return connects_; }

    // Where a connection string of the registry came from.
    enum class Origin { NotRead, Key, NoSection, NoKey, EmptyKey };
    struct Source {
        Origin origin = Origin::NotRead;
        std::string key;                // the dbconfig.ini key
        std::filesystem::path iniPath;  // the file read (or looked for)
    };
    // Which database `name` is and where its connection string came from, as a failed connection
    // reports it.
    std::string describe(const std::string& name) const;

  private:
    void connect();

    std::array<std::string, kStores.size()> storePaths_;
    std::array<Source, kStores.size()> storeSources_;
    Source supportSource_;
    std::filesystem::path iniPath_;
    std::string loginDatabase_;
    std::size_t connects_ = 0;
    bool visiting_ = false;
};

}  // namespace pravec::data
