/*
 * Makes the store and support database files in a new temporary folder and removes the folder at
 * the end. The constructor calls create() for each, which passes the text from schema() to
 * data::createDatabase(); connect() later opens them with the same user and password.
 */
#include "support/temp_databases.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace pravec::testsupport {

namespace {

std::filesystem::path makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pravec-db-XXXXXX").string();
    // mkdtemp() overwrites the six X's in place, so afterwards pattern holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    }
    return pattern;
}

}  // namespace

TempDatabases::TempDatabases() : folder_(makeFolder()) {
    try {
        storePath_ = create("store.fdb", "store.sql");
        supportPath_ = create("support.fdb", "support.sql");
    } catch (...) {
        // No destructor runs when a constructor throws, so the folder is removed here. The
        // error_code keeps a failed removal from replacing the exception under way.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw;
    }
}

TempDatabases::~TempDatabases() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string TempDatabases::create(const std::string& fileName,
                                  const std::string& schemaFile) const {
    const std::string path = (folder_ / fileName).string();
    data::createDatabase(path, kUser, kPassword, schema(schemaFile));
    return path;
}

std::string TempDatabases::schema(const std::string& schemaFile) {
    const std::filesystem::path path = std::filesystem::path(PRAVEC_DB_DIR) / schemaFile;
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void TempDatabases::connect(data::Connection& connection, const std::string& path) {
    connection.disconnect();
    connection.setDatabaseName(path);
    // Clearing first keeps a reused connection from collecting a second user and password.
    connection.params().clear();
    connection.params().push_back(std::string("user_name=") + kUser);
    connection.params().push_back(std::string("password=") + kPassword);
    connection.connect();
}

}  // namespace pravec::testsupport
