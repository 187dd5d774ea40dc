#pragma once
// INI files (dbconfig.ini, config_columns.ini) as the program's Windows-born files have them.
//
// Reading:
// - "[name]" starts a section; "key=value" is an entry; a line whose first non-blank character is
//   ';' or '#' is a comment. Blanks (spaces, tabs, and carriage returns, which a file with lines
//   ended "\r\r\n" leaves at the end of every line) around names and values are trimmed; the value
//   is otherwise kept verbatim, backslashes, quotes and any ';' after it included. Lines before the
//   first section and lines without '=' are not entries.
// - Section and key names are compared without regard to case for the ASCII letters and for the
//   accented letters of Latin-1 written in UTF-8 ("lundrá" equals "LUNDRÁ"); an accent is never
//   ignored ("LUNDRA" differs from "LUNDRÁ"). Other bytes must match exactly.
// - When a section or key occurs more than once, the first occurrence counts and the later ones
//   are ignored, as on the files' home platform.
// - A UTF-8 byte order mark at the start of the file is skipped (and kept when saving).
//
// Writing changes only the line of the key written: an existing key gets its new value in place
// (the key's spelling and the blanks before the value are kept), a new key goes after the last
// entry of its section, a new section goes to the end of the file. Every other line stays byte
// for byte. Lines end in CR LF, or in LF when the file's first line ends in LF; a new file gets
// CR LF. Saving replaces the file atomically (temporary file in the same folder, then rename) and
// keeps the file's permissions.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pravec::platform {

class IniFile {
  public:
    // Reads the file; a missing file is an empty one. A file that exists but cannot be read raises
    // pravec::Error.
    explicit IniFile(std::filesystem::path path);

    // The value of `key` in `section`, or `defaultValue` when the section or key is missing. A key
    // that is present with nothing after '=' gives the empty string, not the default.
    std::string value(std::string_view section, std::string_view key,
                      std::string_view defaultValue = {}) const;
    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    // The keys of `section` in file order, spelled as in the file, each once.
    std::vector<std::string> keys(std::string_view section) const;

    // Sets the value in memory; save() writes it. Raises pravec::Error for a section or key that
    // the file could not hold (empty, line breaks, ']' in a section, '=' in a key, a key starting
    // with '[', ';' or '#', blanks at either end) and for a value with a line break. Blanks at
    // either end of a value are written but, like all such blanks, not read back.
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    // Writes the file (creating it when missing); raises pravec::Error naming the path on failure.
    void save() const;

  private:
    struct Line {
        std::string text;  // without its line end
        std::string end;   // "\r\n", "\n" or "" (the last line of a file without a final line end)
    };
    struct SectionRange {
        std::size_t header;  // index of the "[name]" line
        std::size_t end;     // one past the section's last line
    };

    std::optional<SectionRange> findSection(std::string_view section) const;
    std::optional<std::size_t> findKey(const SectionRange& range, std::string_view key) const;
    void insertLine(std::size_t index, std::string text);

    std::filesystem::path path_;
    bool byteOrderMark_ = false;
    std::string lineEnd_ = "\r\n";
    std::vector<Line> lines_;
};

// One value from the file at `path` (see IniFile::value).
std::string readIniValue(const std::filesystem::path& path, std::string_view section,
                         std::string_view key, std::string_view defaultValue = {});
// Sets one value and saves the file at once (see IniFile::setValue and IniFile::save).
void writeIniValue(const std::filesystem::path& path, std::string_view section,
                   std::string_view key, std::string_view value);

}  // namespace pravec::platform
