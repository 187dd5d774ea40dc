#include "mainwindow/error_log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <typeinfo>

#include "platform/clock.h"
#include "platform/paths.h"

namespace pravec::mainwindow {

void LogError(const std::string& message, const std::string& typeName,
              const std::string& focusedControl, const std::string& caption) noexcept {
    try {
        const auto path = platform::folder(platform::Folder::Executable) / "ZEPHError.log";
        std::error_code ec;
        const bool exists = std::filesystem::exists(path, ec);
        std::ofstream out(path, std::ios::binary | std::ios::app);
        if (!out)
            return;
        const char* crlf = "\r\n";
        if (exists) {
            out << crlf << std::string(62, '-') << crlf << crlf;
        } else {
            out << std::string(62, '=') << crlf << crlf;
        }
        out << "DATA/HORA............: " << platform::formatDateTime(platform::now()) << crlf
            << "Tipo de Erro.........: " << typeName << crlf << "Descrição............: " << message
            << crlf << "Objeto com foco......: " << focusedControl << crlf
            << "Módulo...............: " << caption << crlf << crlf;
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
