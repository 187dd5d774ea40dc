/*
 * Gives command-line programs their terminal handling, password input, database choice and JSON
 * text. The password prompt and the signal thread share the saved terminal state and the
 * descriptor that marks it as in use, so an interrupt during the prompt can turn echo back on.
 * Functions that can fail write the reason to standard error and return nullopt, while
 * installationRefusal returns its reason as text. A database choice goes through databaseToOpen,
 * which reads the installation's configuration only when a folder is given.
 */
#include "tools/common/console.h"

#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>

#include "data/database.h"
#include "platform/paths.h"

namespace pravec::tools {

namespace {

// The terminal whose echo the password prompt switched off, for the signal thread to restore.
std::atomic<int> quietTerminal{-1};
// Not atomic itself: the signal thread reads it only after seeing a descriptor in quietTerminal,
// which is stored once this is filled.
termios savedTerminal{};

}  // namespace

void endOnSignals(const char* program) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before the thread starts: sigwait needs the signals blocked, and a new thread
    // inherits its creator's mask.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    const std::string message = std::string("\n") + program + ": interrompido\n";
    // Captures by value because the detached thread outlives this call.
    std::thread([signals, message] {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0)
            return;
        if (const int fd = quietTerminal.load(); fd >= 0)
            tcsetattr(fd, TCSANOW, &savedTerminal);
        [[maybe_unused]] const auto written = write(STDERR_FILENO, message.data(), message.size());
        // Skips destructors and exit handlers, since other threads may still be running. SIGINT
        // (2) gives status 130, SIGTERM (15) gives 143.
        _exit(128 + signal);
    }).detach();
}

std::optional<std::string> readPassword(const char* program, bool fromStdin) {
    std::string password;
    if (fromStdin) {
        if (!std::getline(std::cin, password)) {
            std::cerr << program
                      << ": a entrada padrão terminou sem nenhuma linha: --password-stdin lê a "
                         "senha da primeira linha (uma linha vazia é uma senha vazia)\n";
            return std::nullopt;
        }
    } else {
        std::FILE* tty = std::fopen("/dev/tty", "r+");
        if (tty == nullptr) {
            std::cerr << program
                      << ": não há terminal onde pedir a senha; dê-a com --password-stdin\n";
            return std::nullopt;
        }
        const int fd = fileno(tty);
        const bool terminal = tcgetattr(fd, &savedTerminal) == 0;
        if (terminal) {
            termios quiet = savedTerminal;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            // Published after the state is saved and before echo goes off, so a signal at any
            // point in between finds a complete state to restore.
            quietTerminal = fd;
            tcsetattr(fd, TCSAFLUSH, &quiet);
        }
        std::fputs("Senha: ", tty);
        std::fflush(tty);
        int c;
        // End of input also ends the password, so Ctrl-D on an empty line gives an empty password,
        // not nullopt.
        while ((c = std::fgetc(tty)) != EOF && c != '\n')
            password.push_back(static_cast<char>(c));
        if (terminal) {
            // Restored before the mark is cleared; in the other order, a signal between the two
            // would leave the terminal without echo.
            tcsetattr(fd, TCSAFLUSH, &savedTerminal);
            quietTerminal = -1;
        }
        std::fputs("\n", tty);
        std::fclose(tty);
    }
    // Lines ending in CRLF leave a carriage return behind: "abc\r" becomes "abc".
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return password;
}

void forget(std::string& secret) {
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

std::optional<std::string> installationDatabase(const char* program, const std::string& folder) {
    const auto ini = std::filesystem::path(folder) / "dbconfig.ini";
    std::error_code ec;
    if (!std::filesystem::exists(ini, ec)) {
        std::cerr << program << ": " << ini.string() << " não existe\n";
        return std::nullopt;
    }
    // Done only once the ini file is found, and it stays in effect if reading the file then fails.
    platform::redirectFolders(folder);
    data::Database config;
    try {
        config.ReadDatabaseConfig(ini);
    } catch (const std::exception& e) {
        std::cerr << program << ": " << e.what() << '\n';
        return std::nullopt;
    }
    return config.StorePath(data::kHeadStore);
}

std::string jsonString(std::string_view text) {
    static const char* const hex = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the
        // control-character test below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

std::string jsonNumber(double v) {
    if (!std::isfinite(v))
        return "null";
    char buf[64];
    // to_chars ignores the locale, so the decimal separator is always a point, and it writes no
    // terminating null.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "null";
}

std::string optionName(const std::string& argument) {
    if (argument.rfind("--", 0) != 0)
        return {};
    // Without '=', find returns npos and substr keeps the whole argument.
    return argument.substr(0, argument.find('='));
}

std::optional<std::string> databaseToOpen(const char* program,
                                          const std::optional<std::string>& folder,
                                          const std::optional<std::string>& database) {
    // A folder that fails gives nullopt, with no fallback to `database`.
    return folder ? installationDatabase(program, *folder) : database;
}

std::string installationRefusal(const std::optional<std::string>& folder,
                                const std::optional<std::string>& database,
                                const std::optional<std::string>& user) {
    // Equal means both were given or neither was.
    if (folder.has_value() == database.has_value())
        return "dê --folder ou --database, um dos dois";
    if (!user)
        return "falta --user";
    return {};
}

}  // namespace pravec::tools
