/*
 * Opens a compound document held in memory and copies out the streams at its root by name. The
 * constructor builds its tables in a fixed order, as each step needs the one before: the
 * allocation table, the directory reached through it, then the root's stream with the small
 * streams and their own table, and last the list of root children. stream() searches that list and
 * read() follows the entry's chain through the table that suits its size. Broken structure raises
 * Damaged, while a missing name is just an empty result.
 */
#include "workbook/compound_file.h"

#include <algorithm>
#include <cstring>

namespace pravec::workbook {

namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kEntrySize = 128;
constexpr std::uint32_t kMiniSectorSize = 64;
constexpr std::uint8_t kStream = 2;
constexpr std::uint8_t kRoot = 5;

[[noreturn]] void damaged(std::string what) {
    throw CompoundFile::Damaged{std::move(what)};
}

// A little-endian number at `at`; 0 past the end of `bytes`.
std::uint32_t u16(std::string_view bytes, std::size_t at) {
    if (at + 2 > bytes.size())
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}
// The two halves are checked apart, so a number cut off by the end keeps its low half and gets 0
// for the rest.
std::uint32_t u32(std::string_view bytes, std::size_t at) {
    return u16(bytes, at) | u16(bytes, at + 2) << 16;
}

char16_t folded(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

CompoundFile::CompoundFile(std::string_view bytes) : bytes_(bytes) {
    if (bytes.size() < kHeaderSize ||
        std::memcmp(bytes.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
        damaged("não é um documento composto");
    const std::uint32_t shift = u16(bytes, 30);
    if (shift != 9 && shift != 12)
        damaged("tamanho de setor inválido");
    sectorSize_ = 1u << shift;
    // Rounded up, so a cut last sector counts: 1100 bytes with sectors of 512 give (588 + 511) /
    // 512 = 2, the second with 76 bytes. The cap keeps the special values, such as the end of a
    // chain, from passing as sector numbers.
    sectorCount_ = static_cast<std::uint32_t>(std::min<std::size_t>(
        (bytes.size() - kHeaderSize + sectorSize_ - 1) / sectorSize_, kLastRegularSector));
    miniCutoff_ = u32(bytes, 56);
    const std::uint32_t perSector = sectorSize_ / 4;

    // The sectors of the allocation table: 109 in the header, the rest in a chain of their own.
    std::vector<std::uint32_t> tableSectors;
    const std::uint32_t tableCount = u32(bytes, 44);
    // Checked before the count is used, so a false count cannot make the lists below grow beyond
    // what the file could hold.
    if (tableCount > sectorCount_)
        damaged("tabela de alocação maior que o arquivo");
    for (std::uint32_t i = 0; i < 109 && tableSectors.size() < tableCount; ++i)
        tableSectors.push_back(u32(bytes, 76 + 4 * std::size_t(i)));
    std::uint32_t next = u32(bytes, 68);
    for (std::uint32_t hops = 0; tableSectors.size() < tableCount; ++hops) {
        if (next >= sectorCount_ || hops >= sectorCount_)
            damaged("cadeia da tabela de alocação inválida");
        const std::string_view s = sector(next);
        // The last number of each sector is the link to the next one, so a sector of 512 bytes
        // gives 127 table sectors, not 128.
        for (std::uint32_t i = 0; i + 1 < perSector && tableSectors.size() < tableCount; ++i)
            tableSectors.push_back(u32(s, 4 * std::size_t(i)));
        next = u32(s, 4 * std::size_t(perSector - 1));
    }
    fat_.reserve(std::min<std::size_t>(std::size_t(tableCount) * perSector, sectorCount_));
    for (std::uint32_t number : tableSectors) {
        if (number >= sectorCount_)
            damaged("setor da tabela de alocação fora do arquivo");
        const std::string_view s = sector(number);
        // The table stops at the file's own sector count, so a number that chain() accepts against
        // fat_ also lies within the file.
        for (std::uint32_t i = 0; i < perSector && fat_.size() < sectorCount_; ++i)
            fat_.push_back(u32(s, 4 * std::size_t(i)));
    }

    // The directory: entry 0 is the root, whose stream is the one the small streams live in.
    for (std::uint32_t number : chain(fat_, u32(bytes, 48), sectorCount_)) {
        const std::string_view s = sector(number);
        // A sector cut short by the end of the file gives only its whole entries, which keeps the
        // direct read of the type byte in range.
        for (std::size_t at = 0; at + kEntrySize <= s.size(); at += kEntrySize) {
            Entry e;
            // The length is in bytes and comes from the file, so it is held to the 64 bytes of the
            // name field; the name ends earlier at a zero character.
            const std::uint32_t nameBytes = std::min<std::uint32_t>(u16(s, at + 64), 64);
            for (std::uint32_t i = 0; i + 1 < nameBytes; i += 2) {
                const auto c = static_cast<char16_t>(u16(s, at + i));
                if (c == 0)
                    break;
                e.name += c;
            }
            e.type = static_cast<std::uint8_t>(s[at + 66]);
            e.left = u32(s, at + 68);
            e.right = u32(s, at + 72);
            e.child = u32(s, at + 76);
            e.start = u32(s, at + 116);
            // Version 3 files leave the size's high half undefined.
            e.size = shift == 9 ? u32(s, at + 120)
                                : u32(s, at + 120) | std::uint64_t(u32(s, at + 124)) << 32;
            // Unused entries are kept as well, since left, right and child are positions in this
            // list.
            entries_.push_back(std::move(e));
        }
    }
    if (entries_.empty() || entries_[0].type != kRoot)
        damaged("diretório sem raiz");

    const Entry& root = entries_[0];
    const auto miniSectors = chain(fat_, root.start,
                                   static_cast<std::size_t>(std::min<std::uint64_t>(
                                       (root.size + sectorSize_ - 1) / sectorSize_, sectorCount_)));
    // Joined into one string because a small sector's number is a position in this stream, number
    // * 64, and not in the file.
    for (std::uint32_t number : miniSectors)
        miniStream_.append(sector(number));
    // The last sector is usually filled only in part; the minimum makes sure this cuts and does
    // not pad.
    miniStream_.resize(std::min<std::uint64_t>(miniStream_.size(), root.size));
    for (std::uint32_t number :
         chain(fat_, u32(bytes, 60), std::min(u32(bytes, 64), sectorCount_))) {
        const std::string_view s = sector(number);
        for (std::uint32_t i = 0; i < perSector; ++i)
            miniFat_.push_back(u32(s, 4 * std::size_t(i)));
    }

    // The root's children: a tree of siblings, walked with a stack of our own; an entry met twice
    // is a loop.
    std::vector<bool> seen(entries_.size());
    std::vector<std::uint32_t> pending{root.child};
    while (!pending.empty()) {
        const std::uint32_t id = pending.back();
        pending.pop_back();
        if (id == kNoStream)
            continue;
        if (id >= entries_.size() || seen[id])
            damaged("diretório inválido");
        seen[id] = true;
        // Only siblings are followed, not the children of an entry, so streams inside a nested
        // storage are not found by name.
        rootChildren_.push_back(id);
        pending.push_back(entries_[id].left);
        pending.push_back(entries_[id].right);
    }
}

// Gives fewer bytes, or none, at the end of the file instead of throwing; callers have to allow
// for a short sector.
std::string_view CompoundFile::sector(std::uint32_t number) const {
    const std::size_t at = kHeaderSize + std::size_t(number) * sectorSize_;
    return bytes_.substr(std::min(at, bytes_.size()), sectorSize_);
}

std::vector<std::uint32_t> CompoundFile::chain(const std::vector<std::uint32_t>& table,
                                               std::uint32_t first, std::size_t limit) const {
    std::vector<std::uint32_t> out;
    // A sector met twice is a loop.
    std::vector<bool> seen(table.size());
    // The limit is tested before the sector number is, so a limit of 0 accepts any `first`. A
    // chain that ends early comes back short without an error; read() checks the length itself.
    for (std::uint32_t at = first; at != kEndOfChain && out.size() < limit; at = table[at]) {
        if (at >= table.size() || seen[at])
            damaged("cadeia de setores inválida");
        seen[at] = true;
        out.push_back(at);
    }
    return out;
}

std::string CompoundFile::read(const Entry& entry) const {
    // Size alone decides where a stream lives: below the cutoff it is in 64-byte pieces of
    // miniStream_, from the cutoff on in sectors of the file.
    const bool mini = entry.size < miniCutoff_;
    const std::uint32_t size = mini ? kMiniSectorSize : sectorSize_;
    const std::uint64_t available = mini ? miniStream_.size() : bytes_.size();
    // Comes before the rounding and the reserve below, so a false size can neither overflow the
    // sum nor ask for more memory than the source holds.
    if (entry.size > available)
        damaged("fluxo maior que o arquivo");
    // 1000 bytes in small sectors need (1000 + 63) / 64 = 16; the first 15 give 960 bytes and the
    // last one only 40.
    const auto needed = static_cast<std::size_t>((entry.size + size - 1) / size);
    const auto sectors = chain(mini ? miniFat_ : fat_, entry.start, needed);
    if (sectors.size() < needed)
        damaged("fluxo incompleto");
    std::string out;
    out.reserve(static_cast<std::size_t>(entry.size));
    for (std::uint32_t number : sectors) {
        const std::string_view s =
            mini ? std::string_view(miniStream_)
                       .substr(std::min<std::size_t>(std::size_t(number) * kMiniSectorSize,
                                                     miniStream_.size()),
                               kMiniSectorSize)
                 : sector(number);
        out.append(s.substr(0, static_cast<std::size_t>(entry.size) - out.size()));
    }
    // Enough sectors may still give too few bytes when one of them is cut off by the end of the
    // file or of miniStream_.
    if (out.size() != entry.size)
        damaged("fluxo incompleto");
    return out;
}

std::optional<std::string> CompoundFile::stream(std::u16string_view name) const {
    for (std::uint32_t id : rootChildren_) {
        const Entry& e = entries_[id];
        // The lengths must match before std::equal runs, as it reads the entry's name for as many
        // characters as `name` has. Only the letters a to z are compared without case.
        if (e.type == kStream && e.name.size() == name.size() &&
            std::equal(name.begin(), name.end(), e.name.begin(),
                       [](char16_t a, char16_t b) { return folded(a) == folded(b); })) {
            return read(e);
        }
    }
    return std::nullopt;
}

}  // namespace pravec::workbook
