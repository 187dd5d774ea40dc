#pragma once
// A zip archive opened for reading only (libzip), for the parts of an .xlsx or .ods file. The
// file stays open as long as the object lives; its errors are WorkbookErrors naming the file.
//
// A part is refused before a byte of it is inflated when it says it inflates beyond what a
// workbook's part does: beyond kLargestPart, or beyond kLargestRatio times its compressed size
// once past kRatioFloor (a zip bomb: half a megabyte that inflates to gigabytes). A part is read
// whole (read: the small parts, parsed as trees, at most kLargestTree) or as it inflates (open:
// the worksheets and shared strings, for a pull parser); either way no more than the size it
// declares is taken, and its CRC is checked at its end.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct zip;
struct zip_file;

namespace pravec::workbook {

inline constexpr std::uint64_t kLargestPart = std::uint64_t(256) << 20;
inline constexpr std::uint64_t kLargestRatio = 100;
inline constexpr std::uint64_t kRatioFloor = std::uint64_t(8) << 20;
inline constexpr std::uint64_t kLargestTree = std::uint64_t(16) << 20;

// One part of the archive, read as it inflates.
class ZipPart {
  public:
    ~ZipPart();
    ZipPart(const ZipPart&) = delete;
    ZipPart& operator=(const ZipPart&) = delete;

    // Up to `size` more bytes of the part into `buffer`: how many, 0 at its end, -1 when it
    // cannot be read (check() then says why).
    long read(char* buffer, std::size_t size);
    // Raises the WorkbookError of a part that could not be read.
    void check() const;

  private:
    friend class ZipArchive;
    ZipPart(zip_file* part, std::uint64_t size, const std::filesystem::path& file,
            std::string name);

    zip_file* part_;
    std::uint64_t size_;
    std::uint64_t got_ = 0;
    const std::filesystem::path& file_;
    std::string name_;
    std::string error_;
};

class ZipArchive {
  public:
    explicit ZipArchive(const std::filesystem::path& file);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The part of that name (compared without regard to case, as part names are), or nothing
    // when there is none.
    std::unique_ptr<ZipPart> open(std::string_view name) const;
    // The whole content of that part, at most kLargestTree bytes, or nothing when there is none.
    std::optional<std::string> read(std::string_view name) const;

    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    zip* archive_ = nullptr;
};

}  // namespace pravec::workbook
