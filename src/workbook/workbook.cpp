#include "workbook/workbook.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "workbook/sheet_data.h"
#include "workbook/zip_archive.h"

namespace pravec::workbook {

namespace {

enum class FileKind { Zip, Compound, Other };

// The first bytes of the file: a zip archive (.xlsx, .ods) or a compound document (.xls).
FileKind sniff(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        fail(path, "é uma pasta, não uma planilha.");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const int error = errno;
        if (!std::filesystem::exists(path, ec))
            fail(path, "não foi encontrado.");
        fail(path, std::string("não pode ser aberto: ") + std::strerror(error) + ".");
    }
    std::array<unsigned char, 8> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got >= 4 && head[0] == 'P' && head[1] == 'K' &&
        ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6))) {
        return FileKind::Zip;
    }
    constexpr std::array<unsigned char, 8> compound = {0xD0, 0xCF, 0x11, 0xE0,
                                                       0xA1, 0xB1, 0x1A, 0xE1};
    if (got == head.size() && head == compound)
        return FileKind::Compound;
    return FileKind::Other;
}

}  // namespace

std::unique_ptr<CellReader> OpenWorksheet(const std::filesystem::path& path, int number) {
    switch (sniff(path)) {
        case FileKind::Zip: {
            // An .ods and an .xlsx are both zip archives; the .ods names its kind in "mimetype".
            auto zip = std::make_unique<ZipArchive>(path);
            if (const auto mimetype = zip->read("mimetype")) {
                if (mimetype->starts_with("application/vnd.oasis.opendocument.spreadsheet"))
                    return ReadOds(std::move(zip), number);
                fail(path, "é um documento do OpenOffice, mas não uma planilha.");
            }
            return ReadXlsx(std::move(zip), number);
        }
        case FileKind::Compound:
            return ReadXls(path, number);
        case FileKind::Other:
            break;
    }
    fail(path, "não é uma planilha do Excel (.xlsx, .xls) nem do OpenOffice (.ods).");
}

int ColumnNumber(std::string_view letters) {
    while (!letters.empty() && (letters.front() == ' ' || letters.front() == '\t'))
        letters.remove_prefix(1);
    while (!letters.empty() && (letters.back() == ' ' || letters.back() == '\t'))
        letters.remove_suffix(1);
    if (letters.empty() || letters.size() > 4)
        return 0;
    int number = 0;
    for (char c : letters) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z')
            return 0;
        number = number * 26 + (c - 'A' + 1);
    }
    return number;
}

std::string CellText(const CellValue& value) {
    switch (value.kind) {
        case CellValue::Kind::Empty:
        case CellValue::Kind::Error:
            return {};
        case CellValue::Kind::Text:
            return value.text;
        case CellValue::Kind::Number:
            break;
    }
    const double n = value.number;
    if (n == 0)
        return "0";
    // Fifteen significant digits; the exponent form from 1E15 on and below 1E-5, as "1,5E20".
    char buffer[64];
    const double magnitude = std::fabs(n);
    const bool exponent = magnitude >= 1e15 || magnitude < 1e-5;
    // Below 1E-4 the general form would already take an exponent.
    const auto [end, error] =
        magnitude < 1e-4 && !exponent
            ? std::to_chars(buffer, buffer + sizeof buffer, n, std::chars_format::fixed, 19)
            : std::to_chars(buffer, buffer + sizeof buffer, n,
                            exponent ? std::chars_format::scientific : std::chars_format::general,
                            exponent ? 14 : 15);
    *end = 0;
    std::string power;
    char* stop = end;
    if (exponent) {
        stop = std::find(buffer, end, 'e');
        power = "E" + std::to_string(std::atoi(stop + 1));
    }
    *stop = 0;
    std::string mantissa = buffer;
    if (const auto point = mantissa.find('.'); point != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.') {
            mantissa.pop_back();
        } else {
            mantissa[point] = ',';
        }
    }
    return mantissa + power;
}

}  // namespace pravec::workbook
