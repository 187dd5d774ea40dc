// The window against a Firebird server that fails under it: restarted, frozen; and another
// program that holds a row the window is to write. The suite starts a
// private server of its own with scripts/firebird-test-server.sh (the one the test command starts
// for the other tests must not be restarted or frozen under them), makes a store and a support
// database there, and opens the window on them as a clerk would.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "batch/list_file.h"
#include "data/connection.h"
#include "mainwindow/form_principal.h"
#include "platform/paths.h"
#include "platform/temp_folder.h"
#include "support/child_process.h"
#include "support/isql_process.h"
#include "support/temp_databases.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::mainwindow {
namespace {

using testsupport::TempDatabases;

constexpr int kProduct = 1000001;

int run(const std::string& command) {
    return std::system(command.c_str());
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ServerFaults : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // A folder of its own under the temporary folder, which the server's user can reach
        // (the script opens it to them); the script's stop removes it.
        server = std::filesystem::temp_directory_path() /
                 ("pravec-server-faults-" + std::to_string(getpid()));
        if (run("bash " PRAVEC_SCRIPTS_DIR "/firebird-test-server.sh start " + server.string()) !=
            0) {
            return;
        }
        std::string env = readFile(server / "env");
        const auto portAt = env.find("PRAVEC_FB_TEST_PORT=") + 20;
        port = env.substr(portAt, env.find('\n', portAt) - portAt);
        std::ifstream credentials(server / "credentials");
        for (std::string line; std::getline(credentials, line);) {
            if (line.rfind("user=", 0) == 0)
                user = line.substr(5);
            else if (line.rfind("password=", 0) == 0)
                password = line.substr(9);
        }
        store = on("store.fdb");
        support = on("support.fdb");
        data::createDatabase(store, user, password, TempDatabases::schema("store.sql"));
        data::createDatabase(support, user, password, TempDatabases::schema("support.sql"));
        data::Connection c;
        c.setDatabaseName(store);
        c.params() = {"user_name=" + user, "password=" + password};
        c.connect();
        c.executeScript("INSERT INTO Produtos (Codigo, Codigo_Referencia, Nome) VALUES (" +
                        std::to_string(kProduct) + ", " + std::to_string(kProduct) +
                        ", 'PNEU 90/90-18');");
    }
    static void TearDownTestSuite() {
        run("bash " PRAVEC_SCRIPTS_DIR "/firebird-test-server.sh stop " + server.string());
    }
    static std::string on(const std::string& file) {
        return "127.0.0.1/" + port + ":" + (server / "data" / file).string();
    }
    static void signalServer(int signal) {
        const pid_t pid = std::stoi(readFile(server / "server" / "pid"));
        ASSERT_EQ(kill(pid, signal), 0);
    }

    void SetUp() override {
        if (port.empty())
            GTEST_FAIL() << "the private server did not start";
        platform::redirectFolders(window_folder.path());
        std::ofstream(window_folder.path() / "dbconfig.ini", std::ios::binary)
            << "[SERVIDOR]\r\nTempoConexao=2\r\nTempoBloqueio=2\r\n[DB]\r\nSUPORTE=" << support
            << "\r\nVORTA=" << store << "\r\n";
        app.setDialogs(dialogs);
        window.open("Pravec", store, user, password);
        ASSERT_TRUE(errors().empty()) << shown();
    }
    void TearDown() override {
        window.database().disconnect();
        platform::redirectFolders(std::nullopt);
    }

    // Loads the product as a clerk does; true when it loaded and no error was shown (the
    // product's origin notice is no error).
    bool load() {
        dialogs->clear();
        input.typeInto(window.sheet().eCodigo(), std::to_string(kProduct));
        input.pressEnter();
        return window.state().ProductLoaded && errors().empty();
    }
    // The errors shown: the error handler's messages.
    std::vector<std::string> errors() const {
        std::vector<std::string> shown;
        for (const auto& m : dialogs->messages()) {
            if (m.find("Para mais informações") != std::string::npos)
                shown.push_back(m);
        }
        return shown;
    }
    std::string shown() const {
        std::string text;
        for (const auto& m : errors())
            text += m + "\n";
        return text;
    }

    static inline std::filesystem::path server;
    static inline std::string port, user, password, store, support;

    platform::test::TempFolder window_folder;
    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    toolkit::Application app;
    TFormPrincipal window{app};
    toolkit::UserInput input{window.form()};
};

TEST_F(ServerFaults, AfterARestartUnderTheWindowTheNextLoadWorks) {
    ASSERT_TRUE(load()) << shown();
    const auto attached = window.database().AIBZEPH.attachCount();
    ASSERT_EQ(run("bash " PRAVEC_SCRIPTS_DIR "/firebird-test-server.sh restart " + server.string()),
              0);
    EXPECT_TRUE(load()) << shown();
    EXPECT_EQ(window.database().AIBZEPH.attachCount(), attached + 1);
    // The activation's visit to the support database finds its parked attachment lost as well,
    // and attaches anew.
    input.deactivateForm();
    input.activateForm();
    EXPECT_TRUE(errors().empty()) << shown();
    EXPECT_TRUE(load()) << shown();
}

TEST_F(ServerFaults, AWriteOnALostConnectionIsRolledBackAndReportedNeverRepeated) {
    data::Connection c;
    c.setDatabaseName(store);
    c.params() = {"user_name=" + user, "password=" + password};
    c.connect();
    data::Transaction t(c);
    data::Query q(c, t);
    t.start();
    q.setSql("UPDATE Produtos SET Nome = :Nome WHERE Codigo = :Codigo");
    q.param("Nome").setString("RENOMEADO");
    q.param("Codigo").setInt(kProduct);
    q.execSql();
    ASSERT_EQ(run("bash " PRAVEC_SCRIPTS_DIR "/firebird-test-server.sh restart " + server.string()),
              0);
    q.param("Nome").setString("DE NOVO");
    try {
        q.execSql();
        ADD_FAILURE() << "the write ran";
    } catch (const data::DatabaseError& e) {
        EXPECT_EQ(e.kind(), data::DatabaseError::Kind::ConnectionLost);
        EXPECT_NE(std::string(e.what()).find("desfeita e não foi repetida"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(t.active());
    // The connection attaches anew; neither write is there.
    t.start(data::TransactionAccess::ReadOnly);
    q.setSql("SELECT Nome FROM Produtos WHERE Codigo = :Codigo");
    q.param("Codigo").setInt(kProduct);
    q.open();
    EXPECT_EQ(q.field("Nome").asString(), "PNEU 90/90-18");
}

TEST_F(ServerFaults, AFrozenServerEndsTheLoadWithinTheTimeoutAndTheNextLoadAttachesAnew) {
    ASSERT_TRUE(load()) << shown();
    signalServer(SIGSTOP);
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = load();
    const auto waited = std::chrono::steady_clock::now() - start;
    signalServer(SIGCONT);
    EXPECT_FALSE(loaded);
    EXPECT_LT(waited, std::chrono::seconds(6));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("não respondeu em 2 s"), std::string::npos) << shown();
    EXPECT_TRUE(load()) << shown();
}

TEST_F(ServerFaults, AFrozenServerEndsAnActivationAndAConnectionWithinTheTimeout) {
    signalServer(SIGSTOP);
    const auto start = std::chrono::steady_clock::now();
    // The activation checks its parked attachment to the support database...
    input.deactivateForm();
    input.activateForm();
    // ... and a database that is not attached yet connects within the timeout.
    window.database().AIBZEPH.disconnect();
    std::string failure;
    try {
        window.database().pointAt(on("store.fdb"));
    } catch (const data::DatabaseError& e) {
        failure = e.what();
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    signalServer(SIGCONT);
    EXPECT_LT(waited, std::chrono::seconds(10));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("não respondeu em 2 s"), std::string::npos) << shown();
    EXPECT_NE(failure.find("Não foi possível conectar"), std::string::npos) << failure;
}

// The login reads its timeout from dbconfig.ini; a cursor's close, the rollback of a transaction
// that goes and the detach each wait no longer than it either.
TEST_F(ServerFaults, AFrozenServerEndsTheLoginAndTheCleanUpsWithinTheTimeout) {
    data::Connection c;
    c.setDatabaseName(store);
    c.params() = {"user_name=" + user, "password=" + password};
    c.setTimeout(std::chrono::seconds(2));
    c.connect();
    auto t = std::make_unique<data::Transaction>(c);
    data::Query q(c, *t);
    t->start();
    q.setSql("SELECT Codigo FROM Produtos");
    q.open();
    signalServer(SIGSTOP);
    const auto start = std::chrono::steady_clock::now();
    toolkit::Application otherApp;
    otherApp.setDialogs(std::make_shared<toolkit::ScriptedDialogs>());
    TFormPrincipal other{otherApp};
    EXPECT_THROW(other.open("Pravec", store, user, password), data::DatabaseError);
    const auto login = std::chrono::steady_clock::now() - start;
    t.reset();
    c.disconnect();
    const auto cleanUps = std::chrono::steady_clock::now() - start - login;
    signalServer(SIGCONT);
    EXPECT_LT(login, std::chrono::seconds(5));
    EXPECT_LT(cleanUps, std::chrono::seconds(5));
}

// Another clerk's program (isql here, a process of its own) holds the product's row: the save
// waits TempoBloqueio, no longer, and says who holds what; once the row is free it saves.
TEST_F(ServerFaults, ARowHeldPastTheLockTimeoutEndsTheSaveWithTheMessageInTime) {
    ASSERT_TRUE(load()) << shown();
    testsupport::IsqlProcess holder;
    ASSERT_TRUE(holder.started());
    // The password goes on isql's standard input, never on its command line.
    ASSERT_TRUE(holder.run(
        "CONNECT '" + store + "' USER '" + user + "' PASSWORD '" + password +
            "';\nUPDATE Produtos SET Nome = Nome WHERE Codigo = " + std::to_string(kProduct) + ";",
        "PRESO"));

    // A clerk who may save, also the product's margin of 0.
    window.state().rights.PermNegativo = true;
    const auto save = [&] {
        window.form().control("btGravar").setEnabled(true);
        dialogs->clear();
        app.dispatch([&] { window.saving().SaveCalculation(); });
    };
    const auto start = std::chrono::steady_clock::now();
    save();
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].rfind("O produto " + std::to_string(kProduct) +
                                    " da loja VORTA está sendo gravado por outro usuário; tente "
                                    "de novo.",
                                0),
              0u)
        << shown();
    // TempoBloqueio=2: Firebird counts it in whole seconds of its clock. The bound sits well
    // below the default of 10 s, so that it proves the setting without racing a busy machine.
    EXPECT_GE(waited, std::chrono::seconds(1));
    EXPECT_LT(waited, std::chrono::seconds(6));

    holder.end();
    ASSERT_TRUE(load()) << shown();
    save();
    EXPECT_TRUE(errors().empty()) << shown();
    EXPECT_EQ(window.saving().saveCount(), 1u);
}

// The server killed under a batch that pravec-batch runs on it: the batch stops at its row and
// says so once, in Portuguese, however many rows were left; the rows before keep their prices.
TEST_F(ServerFaults, AServerKilledUnderABatchIsToldOnce) {
    using namespace std::chrono_literals;
    constexpr int kFirst = 1100001, kRows = 400;
    std::string products;
    std::vector<batch::ListRecord> rows;
    for (int code = kFirst; code < kFirst + kRows; ++code) {
        products +=
            "INSERT INTO Produtos (Codigo, Codigo_Referencia, Nome, Vorta1, Vorta2, "
            "Vorta3, Vorta4, Vorta5, Vorta6) VALUES (" +
            std::to_string(code) + ", " + std::to_string(code) +
            ", 'CAMARA', 10, 11, 12, 13, 14, 15);\n";
        batch::ListRecord& r = rows.emplace_back();
        r.set(batch::ListField::Codigo, code);
        r.set(batch::ListField::CodRef, code);
        r.set(batch::ListField::Empresa, "VORTA");
        r.set(batch::ListField::RegraPrecoCalculo, 1);
        for (int i = 1; i <= 6; ++i)
            r.set(batch::NovoPreco(i), 20.0 + i);
    }
    for (const auto& [database, script] :
         {std::pair{store, products},
          std::pair{support,
                    "INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (1, "
                    "'PERMISSAO_CALCULO', '" +
                        user + "');"}}) {
        data::Connection c;
        c.setDatabaseName(database);
        c.params() = {"user_name=" + user, "password=" + password};
        c.connect();
        c.executeScript(script);
    }
    const auto file = window_folder.path() / "lista.xml";
    batch::SaveListFile(rows, file);
    testsupport::ChildProcess lote(
        PRAVEC_BATCH,
        {"--folder", window_folder.path().string(), "--user", user, "--password-stdin", "--store",
         "VORTA", "--list", file.string(), "--aplicar-precos", "--nao-calcular"},
        password, window_folder.path() / "lote");
    ASSERT_TRUE(lote.waitForError(": 10/" + std::to_string(kRows) + " código", 60s))
        << lote.errors();
    signalServer(SIGKILL);
    const std::optional<int> ended = lote.wait(60s);
    ASSERT_EQ(run("bash " PRAVEC_SCRIPTS_DIR "/firebird-test-server.sh restart " + server.string()),
              0);
    ASSERT_TRUE(ended) << "the batch hangs";
    EXPECT_EQ(*ended, 1);
    const std::string json = lote.output();
    std::size_t told = 0;
    for (std::size_t at = 0; (at = json.find("Para mais informações", at)) != std::string::npos;
         ++at)
        ++told;
    EXPECT_EQ(told, 1u) << json;
    EXPECT_EQ(json.find("A conexão não está aberta"), std::string::npos) << json;
    EXPECT_EQ(json.find("connection"), std::string::npos) << json;
    EXPECT_NE(json.find("\"Calculado\": \"SIM\""), std::string::npos) << json;
}

}  // namespace
}  // namespace pravec::mainwindow
