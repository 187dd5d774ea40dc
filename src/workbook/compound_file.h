#pragma once
// A compound document (the container of .xls files and of password-protected Office files), read
// from memory: its sector allocation table, its directory and the streams at its root. Every
// sector number, chain and size the file gives is checked against the file before it is used,
// a chain that loops is a damaged file, and the directory tree is walked without recursion.
//
// Cost: one pass over the allocation tables when it opens; a stream is then copied out sector by
// sector (the file's bytes are not copied).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pravec::workbook {

class CompoundFile {
  public:
    // Reads the container from `bytes`, which must outlive it. Raises CompoundFile::Damaged.
    explicit CompoundFile(std::string_view bytes);

    // The content of the stream of that name at the root (compared without regard to case, as
    // the names are), or nothing when there is none.
    std::optional<std::string> stream(std::u16string_view name) const;

    // A container that is not one or that breaks its own rules; what() says where.
    struct Damaged {
        std::string what;
    };

  private:
    struct Entry {
        std::u16string name;
        std::uint8_t type;
        std::uint32_t left, right, child;
        std::uint32_t start;
        std::uint64_t size;
    };

    std::string_view sector(std::uint32_t number) const;
    // The first `limit` sectors (or fewer) of the chain that starts at `first` in `table`.
    std::vector<std::uint32_t> chain(const std::vector<std::uint32_t>& table, std::uint32_t first,
                                     std::size_t limit) const;
    std::string read(const Entry& entry) const;

    std::string_view bytes_;
    std::uint32_t sectorSize_ = 512;
    std::uint32_t sectorCount_ = 0;
    std::uint32_t miniCutoff_ = 4096;
    std::vector<std::uint32_t> fat_;
    std::vector<std::uint32_t> miniFat_;
    std::string miniStream_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> rootChildren_;
};

}  // namespace pravec::workbook
