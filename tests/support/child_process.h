#pragma once
// One of the project's programs as a process of its own, beside the test: started with a line on
// its standard input (the password, for --password-stdin; never on its command line), its
// standard output and error in files of their own, read while it runs. The object ends the
// process: the destructor kills one still running and waits for it.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace pravec::testsupport {

class ChildProcess {
  public:
    // Starts `program arguments...`; `input` goes to its standard input, which is then closed.
    ChildProcess(const std::string& program, std::vector<std::string> arguments,
                 const std::string& input, const std::filesystem::path& outputs)
        : out_(outputs.string() + ".out"), err_(outputs.string() + ".err") {
        int pipeIn[2];
        if (pipe(pipeIn) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeIn[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeIn[1]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeIn[0]);
        const std::string line = input + "\n";
        [[maybe_unused]] const auto written = write(pipeIn[1], line.data(), line.size());
        close(pipeIn[1]);
    }
    ~ChildProcess() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Whether it has ended (without waiting).
    bool ended() { return poll(false).has_value(); }
    // Its exit status, waiting at most `limit`; none when it still runs then (it is left
    // running: the destructor ends it).
    std::optional<int> wait(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (const auto s = poll(false))
                return s;
            if (std::chrono::steady_clock::now() >= until)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // Waits at most `limit` until its standard error holds `text`; false when it does not (also
    // when it ended without).
    bool waitForError(const std::string& text, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (errors().find(text) == std::string::npos) {
            if (ended())
                return errors().find(text) != std::string::npos;
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    std::string output() const { return read(out_); }
    std::string errors() const { return read(err_); }

  private:
    std::optional<int> poll(bool block) {
        if (status_ || pid_ <= 0)
            return status_;
        int status = 0;
        if (waitpid(pid_, &status, block ? 0 : WNOHANG) == pid_)
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string out_, err_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace pravec::testsupport
