#include "data/database.h"

#include "platform/ini.h"

namespace pravec::data {

namespace {
const std::string kNoPath;
}  // namespace

Database::Database() = default;

void Database::connect() {
    AIBZEPH.connect();
    ++connects_;
}

void Database::open(const std::string& databaseName, const std::string& userName,
                    const std::string& password) {
    AIBZEPH.disconnect();
    AIBZEPH.setDatabaseName(databaseName);
    auto& params = AIBZEPH.params();
    params.clear();
    params.push_back("user_name=" + userName);
    params.push_back("password=" + password);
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
    if (Tra_Geral.active() && Tra_Geral.access() == TransactionAccess::ReadOnly)
        return;
    Tra_Geral.rollback();
    Tra_Geral.start(TransactionAccess::ReadOnly);
}

Query& Database::read(std::string sql) {
    beginReads();
    Qry_Geral.close();
    Qry_Geral.setSql(std::move(sql));
    return Qry_Geral;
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
        const Visiting visiting(visiting_);
        statements();
    } catch (...) {
        returnHome();
        throw;
    }
    returnHome();
}

void Database::ReadDatabaseConfig(const std::filesystem::path& iniPath) {
    std::error_code ec;
    if (!std::filesystem::exists(iniPath, ec))
        return;
    const platform::IniFile ini(iniPath);
    const std::string server = ini.value("SERVIDOR", "Endereco", "localhost");
    auto read = [&](std::string_view key, std::string_view defaultPath) {
        return ini.value("DB", key, server + ":" + std::string(defaultPath));
    };
    SupportDatabase = read(kSupportKey, kSupportDefaultPath);
    // The keys in the order the file has always been read: VORTA, FERNO, LUNDRA, TIRSOL, SOLMI,
    // ZELMAR, ZMA-1, KARVEL, ZM-FERNO, ZM-DORVA, ZMB-1, KARZEL, OLVENA.
    for (std::string_view code : {"VORTA", "FERNOG", "LUNDRÁ", "TIRSOL", "SOLMI", "ZELMAR", "ZMA-1",
                                  "KARVEL", "ZM-FERNO", "ZM-DORVA", "ZMB-1", "KARZEL", "OLVENA"}) {
        for (std::size_t i = 0; i < kStores.size(); ++i) {
            if (kStores[i].code == code) {
                storePaths_[i] = read(kStores[i].configKey, kStores[i].defaultPath);
            }
        }
    }
}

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
