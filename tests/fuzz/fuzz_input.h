#pragma once
// What the fuzz targets share: the input written to a file of a folder of the process's own (the
// readers take paths, as the program gives them), and the reading of a worksheet's first cells.
// An error the reader raises for the clerk (pravec::Error) is a right answer; anything else
// escaping it, a sanitizer's report, or memory beyond libFuzzer's limits is a fault.

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "workbook/workbook.h"

namespace pravec::fuzz {

inline const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        std::string name = (std::filesystem::temp_directory_path() / "pravec-fuzz-XXXXXX").string();
        if (!::mkdtemp(name.data()))
            ::abort();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder(), ignored);
        });
        return std::filesystem::path(name);
    }();
    return path;
}

inline std::filesystem::path asFile(std::string_view bytes, const char* name) {
    const std::filesystem::path file = folder() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return file;
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Opens worksheets 1 and 2 and reads their first rows, as the import does, line by line.
inline void readWorkbook(const std::filesystem::path& file) {
    for (int number = 1; number <= 2; ++number) {
        try {
            const auto sheet = workbook::OpenWorksheet(file, number);
            for (int row = 1; row <= 40; ++row) {
                for (const char* column : {"A", "B", "C", "D", "Z"})
                    (void)workbook::CellText(sheet->cell(column, row));
            }
        } catch (const Error&) {
        }
    }
}

// Reads a zip archive as it is, as the file `name`; false for an input that is none.
inline bool readIfZip(std::string_view input, const char* name) {
    if (!input.starts_with("PK"))
        return false;
    readWorkbook(asFile(input, name));
    return true;
}

}  // namespace pravec::fuzz
