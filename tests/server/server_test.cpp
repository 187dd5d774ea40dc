// Connections through a Firebird server rather than the embedded engine: the private server that
// scripts/firebird-test-server.sh starts on the loopback (scripts/test.sh starts it around
// ctest). It hands over, in the environment:
//   PRAVEC_FB_TEST_PORT         the server's port on 127.0.0.1
//   PRAVEC_FB_TEST_CREDENTIALS  a file of the test user's "user=" and "password=" lines
//   PRAVEC_FB_TEST_DATA         the server's folder for databases
// Without them the tests say so and skip.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "data/connection.h"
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

}  // namespace
}  // namespace pravec::data
