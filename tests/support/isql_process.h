#pragma once
// Another program on a database: isql, a process of its own, fed statements on its standard input
// (a password in a CONNECT statement goes there, never on a command line). The process ends with
// the object: its input is closed and it is waited for.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace pravec::testsupport {

class IsqlProcess {
  public:
    // Starts isql-fb quietly with these arguments (a database and its user, or none).
    explicit IsqlProcess(std::vector<std::string> arguments = {}) {
        int input[2];
        int output[2];
        if (pipe(input) != 0)
            return;
        if (pipe(output) != 0) {
            close(input[0]);
            close(input[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        arguments.insert(arguments.begin(), {"isql-fb", "-q"});
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "isql-fb", &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        input_ = input[1];
        output_ = output[0];
    }
    ~IsqlProcess() { end(); }
    IsqlProcess(const IsqlProcess&) = delete;
    IsqlProcess& operator=(const IsqlProcess&) = delete;

    bool started() const { return pid_ > 0; }

    // Sends `statements`, then a query of `marker`, and reads until isql printed the marker:
    // everything before it has run. False when isql ended first.
    bool run(const std::string& statements, const std::string& marker) {
        const std::string text = statements + "\nSELECT '" + marker + "' FROM RDB$DATABASE;\n";
        if (write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return false;
        std::string answer;
        char buffer[256];
        for (ssize_t n; answer.find(marker) == std::string::npos &&
                        (n = read(output_, buffer, sizeof buffer)) > 0;) {
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        return answer.find(marker) != std::string::npos;
    }

    // Ends isql with QUIT, which rolls back what it left open, and waits for it.
    void end() {
        if (input_ >= 0) {
            const std::string quit = "QUIT;\n";
            [[maybe_unused]] const auto written = write(input_, quit.data(), quit.size());
            close(input_);
        }
        if (output_ >= 0)
            close(output_);
        input_ = output_ = -1;
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};

}  // namespace pravec::testsupport
