#pragma once
// Runs one of the project's commands as a separate program through the shell, by default with the
// test user's password on its standard input: what it printed on standard output and its exit
// status.

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/temp_databases.h"

namespace pravec::testsupport {

struct CommandResult {
    int status;  // -1 when the command did not run or did not exit
    std::string out;
};

// Runs a shell command line: what it printed on standard output and its exit status.
inline CommandResult runShell(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    CommandResult run{-1, {}};
    if (pipe == nullptr)
        return run;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
        run.out.append(buf, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// `program --password-stdin arguments`; `keepErrors` keeps what it told standard error in `out`,
// mixed with what it told standard output as it came.
inline CommandResult runCommand(const std::string& program, const std::string& arguments,
                                bool keepErrors = false) {
    return runShell("printf '%s\\n' " + std::string(TempDatabases::kPassword) + " | " + program +
                    " --password-stdin " + arguments + (keepErrors ? " 2>&1" : " 2>/dev/null"));
}

}  // namespace pravec::testsupport
