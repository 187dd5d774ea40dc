// Connections through a Firebird server rather than the embedded engine: the private server that
// scripts/firebird-test-server.sh starts on the loopback (scripts/test.sh starts it around
// ctest). It hands over, in the environment:
//   PRAVEC_FB_TEST_PORT         the server's port on 127.0.0.1
//   PRAVEC_FB_TEST_CREDENTIALS  a file of the test user's "user=" and "password=" lines
//   PRAVEC_FB_TEST_DATA         the server's folder for databases
// Without them the tests say so and skip.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "data/connection.h"
#include "demo/demo_installation.h"
#include "support/temp_databases.h"

namespace pravec::data {
namespace {

struct Server {
    std::string port;
    std::string user;
    std::string password;
    std::filesystem::path data;
};

// The server's settings, or nullopt when the environment names none; a credentials file that
// does not hold both lines fails the test that asks.
std::optional<Server> testServer() {
    const char* port = std::getenv("PRAVEC_FB_TEST_PORT");
    const char* credentials = std::getenv("PRAVEC_FB_TEST_CREDENTIALS");
    const char* data = std::getenv("PRAVEC_FB_TEST_DATA");
    if (port == nullptr || credentials == nullptr || data == nullptr) {
        return std::nullopt;
    }
    Server s{port, "", "", data};
    std::ifstream in(credentials);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("user=", 0) == 0) {
            s.user = line.substr(5);
        } else if (line.rfind("password=", 0) == 0) {
            s.password = line.substr(9);
        }
    }
    if (s.user.empty() || s.password.empty()) {
        ADD_FAILURE() << "the credentials file " << credentials << " has no user and password";
        return std::nullopt;
    }
    return s;
}

void connect(Connection& c, const std::string& name, const std::string& user,
             const std::string& password) {
    c.disconnect();
    c.setDatabaseName(name);
    c.params().clear();
    c.params().push_back("user_name=" + user);
    c.params().push_back("password=" + password);
    c.connect();
}

class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::optional<Server> s = testServer();
        if (!s) {
            GTEST_SKIP() << "No test server: PRAVEC_FB_TEST_PORT, PRAVEC_FB_TEST_CREDENTIALS and "
                            "PRAVEC_FB_TEST_DATA are not set (scripts/test.sh starts one with "
                            "scripts/firebird-test-server.sh)";
        }
        server_ = *s;
    }

    // A database file of the server's folder that no other run uses.
    std::string freshPath(const std::string& stem) const {
        static int counter = 0;
        return (server_.data /
                (stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".fdb"))
            .string();
    }
    std::string on(const std::string& host, const std::string& path) const {
        return host + "/" + server_.port + ":" + path;
    }

    Server server_;
};

TEST_F(ServerTest, AWrongPasswordGivesTheServersOwnMessage) {
    const std::string path = freshPath("password");
    createDatabase(on("127.0.0.1", path), server_.user, server_.password, "");
    const std::string wrong = server_.password + "x";
    for (const auto& [user, password] :
         {std::pair{server_.user, wrong}, std::pair{std::string("NOBODY"), server_.password}}) {
        SCOPED_TRACE(user);
        Connection c;
        try {
            connect(c, on("127.0.0.1", path), user, password);
            ADD_FAILURE() << "connected";
        } catch (const DatabaseError& e) {
            const std::string message = std::string(e.what()) + "\n" + e.detail();
            EXPECT_STREQ(e.what(), "O servidor do banco de dados não aceitou o usuário e a senha.");
            EXPECT_NE(e.detail().find("Your user name and password are not defined"),
                      std::string::npos)
                << message;
            EXPECT_EQ(message.find(password), std::string::npos) << "the message shows a password";
        }
        EXPECT_FALSE(c.connected());
    }
}

// A database made through the server opens by "host/port:path" with the host's name or address,
// reaches the server over TCP with its Srp login, and keeps UTF-8 text.
TEST_F(ServerTest, HostPortPathStringsOpenADatabaseMadeOnTheServer) {
    const std::string path = freshPath("store");
    createDatabase(on("localhost", path), server_.user, server_.password,
                   testsupport::TempDatabases::schema("store.sql"));
    {
        Connection c;
        connect(c, on("localhost", path), server_.user, server_.password);
        Transaction t(c);
        Query q(c, t);
        t.start();
        q.setSql("INSERT INTO Produtos (Codigo, Codigo_Referencia, Nome) VALUES (:c, :c, :n)");
        q.param("c").setInt(1234567);
        q.param("n").setString("PNEU LUNDRÁ SOLMÍ");
        q.execSql();
        t.commit();
    }
    for (const char* host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        Connection c;
        connect(c, on(host, path), server_.user, server_.password);
        Transaction t(c);
        Query q(c, t);
        t.start();
        q.setSql("SELECT Nome FROM Produtos WHERE Codigo = :c");
        q.param("c").setInt(1234567);
        q.open();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.field("Nome").asString(), "PNEU LUNDRÁ SOLMÍ");

        q.setSql(
            "SELECT MON$REMOTE_PROTOCOL, MON$REMOTE_ADDRESS, MON$AUTH_METHOD, CURRENT_USER "
            "FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
        q.open();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.field(std::size_t{0}).asString(), "TCPv4");
        // The client's address and port, "127.0.0.1/54321".
        EXPECT_EQ(q.field(std::size_t{1}).asString().rfind("127.0.0.1/", 0), 0u);
        EXPECT_EQ(q.field(std::size_t{2}).asString(), "Srp");
        EXPECT_EQ(q.field(std::size_t{3}).asString(), server_.user);
    }
}

struct CommandRun {
    int status = -1;
    std::string out;  // standard output and error together
};

// Runs a shell command with `password` as the first line of its standard input.
CommandRun runWithPassword(const std::string& command, const std::string& password,
                           const std::filesystem::path& outFile) {
    std::FILE* pipe = popen((command + " >" + outFile.string() + " 2>&1").c_str(), "w");
    if (pipe == nullptr) {
        return {};
    }
    std::fprintf(pipe, "%s\n", password.c_str());
    const int status = pclose(pipe);
    std::ifstream in(outFile);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(std::istreambuf_iterator<char>(in), {})};
}

// A chain on a server as the README sets it up: pravec-demo creates the databases through the
// server in a folder of the server's, and a clerk loads a product through the dbconfig.ini it
// wrote. Neither program shows the password.
TEST_F(ServerTest, TheDemoInstallationOnAServerOpensAProduct) {
    const std::string tag = std::to_string(getpid());
    // The server makes no folders: the databases' folder is made here, the server's own.
    const std::filesystem::path onServer = server_.data / ("demo-" + tag);
    std::filesystem::create_directory(onServer);
    struct stat owner {};
    ASSERT_EQ(stat(server_.data.c_str(), &owner), 0);
    ASSERT_EQ(chown(onServer.c_str(), owner.st_uid, owner.st_gid), 0);
    const std::filesystem::path local =
        std::filesystem::temp_directory_path() / ("pravec-server-demo-" + tag);
    struct Cleanup {
        std::filesystem::path local;
        ~Cleanup() { std::filesystem::remove_all(local); }
    } cleanup{local};
    std::filesystem::create_directory(local);

    const std::string login = " --user " + server_.user + " --password-stdin";
    const CommandRun demo = runWithPassword(
        std::string(PRAVEC_DEMO) + " --folder " + local.string() + "/instalacao --server " +
            on("127.0.0.1", onServer.string()) + login + " --products 21 --sales 300 --parallel 4",
        server_.password, local / "demo.out");
    ASSERT_EQ(demo.status, 0) << demo.out;
    EXPECT_NE(demo.out.find("VORTA"), std::string::npos) << demo.out;
    EXPECT_TRUE(std::filesystem::exists(onServer / "vorta.fdb"));
    std::ifstream ini(local / "instalacao" / "dbconfig.ini");
    const std::string config(std::istreambuf_iterator<char>(ini), {});
    EXPECT_NE(config.find("VORTA=" + on("127.0.0.1", (onServer / "vorta.fdb").string())),
              std::string::npos)
        << config;

    const CommandRun sheet = runWithPassword(
        std::string(PRAVEC_SHEET) + " --folder " + local.string() + "/instalacao" + login +
            " --store VORTA --code " + std::to_string(demo::kShowcaseProduct),
        server_.password, local / "sheet.out");
    EXPECT_EQ(sheet.status, 0) << sheet.out;
    // The head store's own margin: the program knew the server's path as the head store's.
    EXPECT_NE(sheet.out.find("\"LabelLucroVorta\": \"Lucro Vorta: "), std::string::npos)
        << sheet.out;
    for (const CommandRun* run : {&demo, &sheet}) {
        EXPECT_EQ(run->out.find(server_.password), std::string::npos) << "a password is shown";
    }
    EXPECT_EQ(config.find(server_.password), std::string::npos) << "dbconfig.ini holds a password";
}

}  // namespace
}  // namespace pravec::data
