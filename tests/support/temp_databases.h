#pragma once
// Temporary Firebird databases for tests: a folder of its own holding a store database and a
// support database made from db/store.sql and db/support.sql with the embedded engine. The folder
// and everything in it go when the object goes.
//
// Making the two databases takes a moment, so a test suite makes one TempDatabases for all its
// cases (a static member set up in SetUpTestSuite) and each case writes rows it owns.

#include <filesystem>
#include <string>

#include "data/connection.h"

namespace pravec::testsupport {

class TempDatabases {
  public:
    // Any user name and password open a file with the embedded engine, which checks neither;
    // these are the ones used. The password is no secret of anybody's.
    static constexpr const char* kUser = "SYSDBA";
    static constexpr const char* kPassword = "embedded";

    TempDatabases();
    ~TempDatabases();
    TempDatabases(const TempDatabases&) = delete;
    TempDatabases& operator=(const TempDatabases&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // Connection strings (file paths) of the two databases.
    const std::string& storePath() const { return storePath_; }
    const std::string& supportPath() const { return supportPath_; }

    // Creates another database `fileName` in the folder from the schema `schemaFile` of db/
    // ("store.sql" or "support.sql") and returns its path.
    std::string create(const std::string& fileName, const std::string& schemaFile) const;

    // The text of a schema file of db/.
    static std::string schema(const std::string& schemaFile);

    // Points `connection` at `path` with the test user and password, and connects.
    static void connect(data::Connection& connection, const std::string& path);

  private:
    std::filesystem::path folder_;
    std::string storePath_;
    std::string supportPath_;
};

}  // namespace pravec::testsupport
