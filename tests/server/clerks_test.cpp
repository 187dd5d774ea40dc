// Several clerks on one Firebird server, each a process of its own: the batches run by
// pravec-batch, the clerk at the sheet by the main window of this process. The demo installation
// is made on the private test server (scripts/test.sh exports it, as for server_test.cpp) once
// for the suite. What each process reports is held against what the store database holds.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "batch/list_file.h"
#include "data/connection.h"
#include "mainwindow/form_principal.h"
#include "platform/paths.h"
#include "support/child_process.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::mainwindow {
namespace {

namespace fs = std::filesystem;
using batch::ListField;
using batch::ListRecord;
using namespace std::chrono_literals;
using testsupport::ChildProcess;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The line of `json` that holds the row of `code` (pravec-batch prints a row a line).
std::string rowOf(const std::string& json, int code) {
    const std::size_t at = json.find("{\"Codigo\": " + std::to_string(code) + ",");
    if (at == std::string::npos)
        return {};
    return json.substr(at, json.find('\n', at) - at);
}

class Clerks : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const char* port = std::getenv("PRAVEC_FB_TEST_PORT");
        const char* credentials = std::getenv("PRAVEC_FB_TEST_CREDENTIALS");
        const char* data = std::getenv("PRAVEC_FB_TEST_DATA");
        if (port == nullptr || credentials == nullptr || data == nullptr)
            return;
        port_ = port;
        const std::string lines = readFile(credentials);
        const auto value = [&](const std::string& key) {
            const std::size_t at = lines.find(key + "=");
            if (at == std::string::npos)
                return std::string();
            const std::size_t begin = at + key.size() + 1;
            return lines.substr(begin, lines.find('\n', begin) - begin);
        };
        user_ = value("user");
        password_ = value("password");
        // The server makes no folders: the databases' folder is made here, the server's own.
        const std::string tag = std::to_string(getpid());
        const fs::path onServer = fs::path(data) / ("clerks-" + tag);
        fs::create_directory(onServer);
        struct stat owner {};
        if (stat(data, &owner) != 0 || chown(onServer.c_str(), owner.st_uid, owner.st_gid) != 0)
            return;
        local_ = fs::temp_directory_path() / ("pravec-clerks-" + tag);
        fs::create_directories(local_);
        ChildProcess demo(
            PRAVEC_DEMO,
            {"--folder", (local_ / "instalacao").string(), "--server",
             "127.0.0.1/" + port_ + ":" + onServer.string(), "--user", user_, "--password-stdin",
             "--products", "400", "--sales", "300", "--parallel", "4"},
            password_, local_ / "demo");
        if (demo.wait(300s) != 0)
            return;
        // Short waits, as a chain sets them for a server of its own.
        const fs::path ini = local_ / "instalacao" / "dbconfig.ini";
        const std::string config = readFile(ini);
        std::ofstream(ini, std::ios::binary)
            << "[SERVIDOR]\r\nTempoConexao=10\r\nTempoBloqueio=2\r\n"
            << config;
        store_ = "127.0.0.1/" + port_ + ":" + (onServer / "vorta.fdb").string();
    }
    static void TearDownTestSuite() {
        if (!local_.empty())
            fs::remove_all(local_);
    }

    void SetUp() override {
        if (port_.empty())
            GTEST_SKIP() << "No test server: scripts/test.sh starts one";
        ASSERT_FALSE(store_.empty()) << "the demo installation was not made on the server";
        platform::redirectFolders(local_ / "instalacao");
        app.setDialogs(dialogs);
        window.open("Pravec", store_, user_, password_);
        ASSERT_EQ(errors(), "");
    }
    void TearDown() override {
        window.database().disconnect();
        platform::redirectFolders(std::nullopt);
    }

    // The first `count` normal products of the store after `after`, each with its six prices.
    std::vector<std::pair<int, std::array<double, 6>>> products(int count, int after = 0) {
        data::Connection c;
        c.setDatabaseName(store_);
        c.params() = {"user_name=" + user_, "password=" + password_};
        c.connect();
        data::Transaction t(c);
        data::Query q(c, t);
        t.start(data::TransactionAccess::ReadOnly);
        q.setSql("select first " + std::to_string(count) +
                 " codigo, vorta1, vorta2, vorta3, vorta4, vorta5, vorta6 from produtos where "
                 "codigo between :After and 4999999 and vorta1 > 1 order by codigo");
        q.param("After").setInt(std::max(after + 1, 1000000));
        std::vector<std::pair<int, std::array<double, 6>>> out;
        for (q.open(); !q.eof(); q.next()) {
            std::array<double, 6> prices{};
            for (std::size_t i = 0; i < 6; ++i)
                prices[i] = q.field(i + 1).asDouble();
            out.emplace_back(static_cast<int>(q.field(std::size_t{0}).asInt()), prices);
        }
        return out;
    }
    double cashPrice(int code) {
        for (const auto& [c, prices] : products(1, code - 1)) {
            if (c == code)
                return prices[0];
        }
        return 0;
    }
    // A list as loading it makes it: each product with its prices then, a new cash price
    // `factor` times its current one.
    fs::path list(const std::vector<std::pair<int, std::array<double, 6>>>& rows, double factor,
                  const std::string& name) {
        std::vector<ListRecord> records;
        for (const auto& [code, prices] : rows) {
            ListRecord& r = records.emplace_back();
            r.set(ListField::Codigo, code);
            r.set(ListField::CodRef, code);
            r.set(ListField::Empresa, "VORTA");
            for (int i = 1; i <= 6; ++i)
                r.set(batch::Preco(i), prices[static_cast<std::size_t>(i - 1)]);
            r.set(ListField::NovoPreco1, std::round(prices[0] * factor * 100) / 100);
        }
        const fs::path file = local_ / (name + ".xml");
        batch::SaveListFile(records, file);
        return file;
    }
    // pravec-batch on the list, as another clerk runs it on a computer of its own.
    std::unique_ptr<ChildProcess> batchOf(const fs::path& file,
                                          std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{"--folder",
                                           (local_ / "instalacao").string(),
                                           "--user",
                                           user_,
                                           "--password-stdin",
                                           "--store",
                                           "VORTA",
                                           "--list",
                                           file.string(),
                                           "--aplicar-precos"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return std::make_unique<ChildProcess>(PRAVEC_BATCH, arguments, password_,
                                              local_ / file.stem());
    }

    // The clerk at this window: loads the product, types a cash price, saves. True when it
    // saved.
    bool save(int code, double cash) {
        dialogs->clear();
        input.typeInto(window.sheet().eCodigo(), std::to_string(code));
        input.pressEnter();
        if (!window.state().ProductLoaded)
            return false;
        return saveAgain(cash);
    }
    // The save of the product on the sheet at a new cash price; true when it saved.
    bool saveAgain(double cash) {
        window.sheet().setValue(pricing::Field::VlCalculado1, cash);
        window.form().control("btGravar").setEnabled(true);
        const std::size_t saves = window.saving().saveCount();
        app.dispatch([&] { window.saving().SaveCalculation(); });
        return window.saving().saveCount() > saves;
    }
    // The errors the window's handler showed.
    std::string errors() const {
        std::string shown;
        for (const auto& m : dialogs->messages()) {
            if (m.find("Para mais informações") != std::string::npos)
                shown += m + "\n";
        }
        return shown;
    }

    static inline std::string port_, user_, password_, store_;
    static inline fs::path local_;

    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    toolkit::Application app;
    TFormPrincipal window{app};
    toolkit::UserInput input{window.form()};
};

// A clerk's save and a batch on the same product: whichever writes second is told and writes
// nothing over the other's prices, either way round.
TEST_F(Clerks, ASaveAndABatchOfTheSameProductLoseNothing) {
    const auto two = products(2);
    ASSERT_EQ(two.size(), 2u);

    // The batch's list was loaded, then the clerk saved: the batch's row is refused.
    const int first = two[0].first;
    const fs::path loaded = list({two[0]}, 1.1, "antes-do-balcao");
    const double clerks = std::round(two[0].second[0] * 1.2 * 100) / 100;
    ASSERT_TRUE(save(first, clerks)) << errors();
    auto late = batchOf(loaded);
    ASSERT_EQ(late->wait(120s), 0) << late->errors();
    const std::string row = rowOf(late->output(), first);
    EXPECT_NE(row.find("\"Calculado\": \"NÃO\""), std::string::npos) << late->output();
    EXPECT_NE(row.find("\"Motivo\": \"alterado por outro usuário\""), std::string::npos) << row;
    EXPECT_DOUBLE_EQ(cashPrice(first), clerks);

    // The clerk loaded, then the batch saved: the clerk's save is refused with the question.
    const int second = two[1].first;
    dialogs->clear();
    input.typeInto(window.sheet().eCodigo(), std::to_string(second));
    input.pressEnter();
    ASSERT_TRUE(window.state().ProductLoaded) << errors();
    auto early = batchOf(list({two[1]}, 1.1, "depois-do-balcao"));
    ASSERT_EQ(early->wait(120s), 0) << early->errors();
    EXPECT_NE(rowOf(early->output(), second).find("\"Calculado\": \"SIM\""), std::string::npos)
        << early->output();
    const double batched = cashPrice(second);
    dialogs->clear();
    dialogs->answer(toolkit::Button::No);
    EXPECT_FALSE(saveAgain(std::round(two[1].second[0] * 1.3 * 100) / 100));
    ASSERT_FALSE(dialogs->messages().empty());
    EXPECT_EQ(dialogs->messages().front().rfind(
                  "O produto " + std::to_string(second) + " foi alterado por " + user_, 0),
              0u)
        << dialogs->messages().front();
    EXPECT_DOUBLE_EQ(cashPrice(second), batched);
}

// A clerk saves a product that a preview of a long list has gone past while the preview goes on:
// the save neither waits for the preview's end nor fails.
TEST_F(Clerks, ASaveDuringAPreviewGoesThrough) {
    const auto rows = products(300, 1000010);
    ASSERT_GE(rows.size(), 100u);
    auto preview = batchOf(list(rows, 1.1, "simulacao"), {"--simular"});
    ASSERT_TRUE(preview->waitForError("3/" + std::to_string(rows.size()) + " código", 120s))
        << preview->errors();
    const auto start = std::chrono::steady_clock::now();
    const bool saved = save(rows[0].first, std::round(rows[0].second[0] * 1.05 * 100) / 100);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(saved) << errors();
    EXPECT_EQ(errors(), "");
    EXPECT_LT(waited, 2s);
    EXPECT_FALSE(preview->ended()) << "the preview ended before the save: too short a list";
    EXPECT_EQ(preview->wait(300s), 0) << preview->errors();
}

// Two batches of the same products in opposite orders: neither hangs, and every row either saved
// or was told why not; no product was saved by both, and each holds what its saver wrote.
TEST_F(Clerks, TwoBatchesInOppositeOrdersEachSaveOrTell) {
    auto rows = products(30, 1000320);
    ASSERT_GE(rows.size(), 10u);
    const fs::path forward = list(rows, 1.1, "ida");
    std::reverse(rows.begin(), rows.end());
    const fs::path backward = list(rows, 1.2, "volta");
    auto one = batchOf(forward);
    auto other = batchOf(backward);
    const std::optional<int> oneEnded = one->wait(300s);
    const std::optional<int> otherEnded = other->wait(300s);
    ASSERT_TRUE(oneEnded && otherEnded) << "a batch hangs";
    // Per product the cash price each batch that saved it says it wrote.
    std::map<int, std::vector<double>> savedBy;
    for (const auto& [batch, ended] :
         {std::pair{one.get(), *oneEnded}, std::pair{other.get(), *otherEnded}}) {
        const std::string json = batch->output();
        if (ended != 0) {
            // Stopped on a row another held: the message says so.
            EXPECT_NE(json.find("outro usuário"), std::string::npos) << json;
        }
        for (const auto& [code, prices] : rows) {
            const std::string row = rowOf(json, code);
            if (const std::size_t written = row.find("\"Precos\": [");
                row.find("\"Calculado\": \"SIM\"") != std::string::npos &&
                written != std::string::npos) {
                savedBy[code].push_back(std::stod(row.substr(written + 11)));
            } else if (row.find("\"Calculado\": \"NÃO\"") != std::string::npos && ended == 0 &&
                       row.find("\"Lucro\": -") == std::string::npos) {
                // (A margin below 0 ends a row "NÃO" by itself.)
                EXPECT_NE(row.find("\"Motivo\": \"alterado por outro usuário\""), std::string::npos)
                    << row;
            }
        }
    }
    for (const auto& [code, prices] : rows) {
        SCOPED_TRACE(code);
        const auto saved = savedBy.find(code);
        if (saved == savedBy.end())
            continue;
        ASSERT_EQ(saved->second.size(), 1u) << "saved by both";
        EXPECT_DOUBLE_EQ(cashPrice(code), saved->second.front());
    }
}

}  // namespace
}  // namespace pravec::mainwindow
