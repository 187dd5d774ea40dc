#include "mainwindow/error_log.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/clock.h"
#include "platform/paths.h"

namespace pravec::mainwindow {

namespace {

// The text with every line end made CR LF: the client's multi-line messages end their lines with
// a bare LF.
std::string withCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Appends `record` to the open file with one write; a write that stops short (a full disk, a
// failing device) is taken back, so the file never keeps half a record.
void appendWhole(int fd, off_t before, const std::string& record) {
    std::size_t written = 0;
    while (written < record.size()) {
        const ssize_t n = ::write(fd, record.data() + written, record.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (ftruncate(fd, before) != 0) {
                // Nothing more can be done: the log is written on a best-effort basis.
            }
            return;
        }
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace

void LogError(const std::string& message, const std::string& typeName,
              const std::string& focusedControl, const std::string& caption) noexcept {
    try {
        const auto path = platform::folder(platform::Folder::Log) / "ZEPHError.log";
        // Never through a symbolic link: the log is the program's own file in its folder.
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return;
        }
        const char* crlf = "\r\n";
        std::string record;
        if (st.st_size > 0) {
            record += crlf + std::string(62, '-') + crlf + crlf;
        } else {
            record += std::string(62, '=') + crlf + crlf;
        }
        record += "DATA/HORA............: " + platform::formatDateTime(platform::now()) + crlf;
        record += "Tipo de Erro.........: " + withCrLf(typeName) + crlf;
        record += "Descrição............: " + withCrLf(message) + crlf;
        record += "Objeto com foco......: " + withCrLf(focusedControl) + crlf;
        record += "Módulo...............: " + withCrLf(caption) + crlf + crlf;
        appendWhole(fd, st.st_size, record);
        ::close(fd);
    } catch (...) {
        // Logging never raises.
    }
}

std::string errorTypeName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

}  // namespace pravec::mainwindow
