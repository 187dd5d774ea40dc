// A database that another program holds open with the embedded engine.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "data/database.h"
#include "support/temp_databases.h"

extern char** environ;

namespace pravec::data {
namespace {

using testsupport::TempDatabases;

TEST(HeldDatabase, IsReportedAsInUseByAnotherProgram) {
    TempDatabases dbs;
    // isql holds the store database open for as long as its standard input stays open.
    int input[2];
    int output[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::string program = "isql-fb", quiet = "-q", userFlag = "-user", user = TempDatabases::kUser,
                passwordFlag = "-password", password = TempDatabases::kPassword,
                path = dbs.storePath();
    char* argv[] = {program.data(),      quiet.data(),    userFlag.data(), user.data(),
                    passwordFlag.data(), password.data(), path.data(),     nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "isql-fb", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    // Until isql has the database, the attachment below would simply work: wait for the answer
    // of a query.
    const std::string ready = "SELECT 'ABERTO' FROM RDB$DATABASE;\n";
    ASSERT_EQ(write(input[1], ready.data(), ready.size()), static_cast<ssize_t>(ready.size()));
    std::string answer;
    char buffer[256];
    for (ssize_t n; answer.find("ABERTO") == std::string::npos &&
                    (n = read(output[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ASSERT_NE(answer.find("ABERTO"), std::string::npos) << answer;

    Database db;
    std::string message, detail;
    try {
        db.open(dbs.storePath(), TempDatabases::kUser, TempDatabases::kPassword);
    } catch (const DatabaseError& e) {
        message = e.what();
        detail = e.detail();
    }
    close(input[1]);
    close(output[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_NE(message.find("em uso por outro programa"), std::string::npos) << message;
    EXPECT_NE(message.find("servidor Firebird"), std::string::npos) << message;
    EXPECT_NE(message.find("ao banco de dados do login, \"" + dbs.storePath() + "\""),
              std::string::npos)
        << message;
    // The client's own words stay, for the log.
    EXPECT_NE(detail.find("Database already opened with engine instance"), std::string::npos)
        << detail;
}

}  // namespace
}  // namespace pravec::data
