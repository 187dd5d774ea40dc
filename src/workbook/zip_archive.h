#pragma once
// A zip archive opened for reading only (libzip), for the parts of an .xlsx or .ods file. The
// file stays open as long as the object lives; its errors are WorkbookErrors naming the file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct zip;

namespace pravec::workbook {

class ZipArchive {
  public:
    explicit ZipArchive(const std::filesystem::path& file);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The content of the part of that name (compared without regard to case, as part names
    // are), or nothing when there is none.
    std::optional<std::string> read(std::string_view name) const;

  private:
    std::filesystem::path file_;
    zip* archive_ = nullptr;
};

}  // namespace pravec::workbook
