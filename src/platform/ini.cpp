/*
 * Keeps an INI file as a list of lines, each with its own line end, so that saving writes
 * untouched lines back as they were read. The constructor reads and splits the file. Lookups parse
 * the lines afresh with parseLine(), so there is no second copy of the values to keep in step, and
 * setValue() changes or inserts lines in memory. Nothing reaches the disk until save(), which
 * writes a temporary file and renames it over the target.
 */
#include "platform/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/error.h"

namespace pravec::platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
    // A carriage return counts as blank because the constructor strips one only in front of a
    // newline; a last line ending in a bare "\r" keeps it in its text.
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Lower-cases A-Z and the Latin-1 capitals U+00C0 to U+00DE written in UTF-8 (C3 80 to C3 9E),
// except U+00D7 MULTIPLICATION SIGN, which is no letter.
std::string foldCase(std::string_view name) {
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto c = static_cast<unsigned char>(folded[i]);
        if (c >= 'A' && c <= 'Z') {
            folded[i] = static_cast<char>(c + ('a' - 'A'));
        } else if (c == 0xC3 && i + 1 < folded.size()) {
            const auto next = static_cast<unsigned char>(folded[i + 1]);
            // The second byte of a capital lies 0x20 below that of its small letter: É is C3 89, é
            // is C3 A9. The extra step of `i` passes over the byte just handled.
            if (next >= 0x80 && next <= 0x9E && next != 0x97) {
                folded[i + 1] = static_cast<char>(next + 0x20);
                ++i;
            }
        }
    }
    return folded;
}

bool sameName(std::string_view a, std::string_view b) {
    // Folding never changes the length in bytes, so names of different sizes are told apart
    // without folding them.
    return a.size() == b.size() && foldCase(a) == foldCase(b);
}

enum class LineKind { Other, Section, Entry };

// The views point into the text given to parseLine(), so they hold only while that line's text is
// unchanged. Lines of kind Other (blank, comment, no "=" or no key) are skipped by lookups but
// stay in the file.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section name or key
    std::string_view value;  // entries only
    std::size_t valueStart = 0;
};

ParsedLine parseLine(std::string_view text) {
    ParsedLine parsed;
    const std::string_view content = trim(text);
    if (content.empty() || content.front() == ';' || content.front() == '#') {
        return parsed;
    }
    if (content.front() == '[') {
        const std::string_view inner = content.substr(1);
        parsed.kind = LineKind::Section;
        // Without a closing bracket find() gives npos and the rest of the line is the name; text
        // after the bracket is ignored.
        parsed.name = trim(inner.substr(0, inner.find(']')));
        return parsed;
    }
    // The first "=" divides the line, so "a=b=c" is key "a" with value "b=c".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return parsed;
    }
    parsed.name = trim(text.substr(0, equals));
    if (parsed.name.empty()) {
        return parsed;
    }
    parsed.kind = LineKind::Entry;
    // Counted in the untrimmed line, so that setValue() can keep all that stands before the value.
    // In "Porta = 5" the "=" is at 6, the count starts at 7, and the blank moves it on to 8.
    parsed.valueStart = equals + 1;
    while (parsed.valueStart < text.size() && isBlank(text[parsed.valueStart])) {
        ++parsed.valueStart;
    }
    parsed.value = trim(text.substr(parsed.valueStart));
    return parsed;
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != text.npos;
}

bool hasOuterBlanks(std::string_view text) {
    return trim(text).size() != text.size();
}

std::string describe(const std::filesystem::path& path) {
    return "o arquivo INI " + path.string();
}

// `what` says what could not be done: "ler", "gravar". The system's own text of the error
// follows as the system gives it.
[[noreturn]] void throwSystemError(const std::string& what, const std::filesystem::path& path,
                                   int error) {
    throw Error("Não foi possível " + what + " " + describe(path) + ": " + std::strerror(error));
}

std::string readFile(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A missing file reads as empty, which lets a first save create it. This is tested before `ec`
    // because an absent file may set `ec` too.
    if (status.type() == std::filesystem::file_type::not_found) {
        return {};
    }
    if (ec) {
        throw Error("Não foi possível ler " + describe(path) + ": " + ec.message());
    }
    // Opening a folder for reading can succeed on POSIX systems, so it is turned away here with a
    // message of its own.
    if (std::filesystem::is_directory(status)) {
        throw Error("Não foi possível ler " + describe(path) + ": é uma pasta");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throwSystemError("ler", path, errno);
    }
    std::ostringstream content;
    // For an empty file this insertion sets the fail bit of `content`, whose text is still empty;
    // the error test therefore looks at `in`.
    content << in.rdbuf();
    if (in.bad()) {
        throwSystemError("ler", path, errno);
    }
    return std::move(content).str();
}

// The file that saving replaces: a symbolic link is followed, so that the link stays a link.
std::filesystem::path saveTarget(const std::filesystem::path& path) {
    std::error_code ec;
    // rename() would replace the link itself, so the path it leads to is worked out first. When
    // that fails, the path is used as given.
    if (std::filesystem::is_symlink(path, ec)) {
        const auto target = std::filesystem::weakly_canonical(path, ec);
        if (!ec) {
            return target;
        }
    }
    return path;
}

// Creates a new, empty temporary file next to `target`; the umask applies to its permissions.
int createTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    static std::atomic<unsigned> counter{0};
    // The same folder as the target, because rename() cannot move a file from one file system to
    // another.
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder / ("." + target.filename().string() + ".tmp" + std::to_string(getpid()) +
                              "-" + std::to_string(counter++));
        // O_EXCL makes the call fail on a name already taken, and the next attempt uses the next
        // counter value. Other errors go back at once as -1, with errno set for the caller.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // write() may take fewer bytes than offered, so the loop goes on with what is left; a call
        // interrupted by a signal is repeated.
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {
    const std::string data = readFile(path_);
    std::string_view content = data;
    // The mark is taken off before the lines are split, or it would hide the "[" of a section on
    // the first line. The flag makes save() write it again.
    if (content.starts_with(kByteOrderMark)) {
        byteOrderMark_ = true;
        content.remove_prefix(kByteOrderMark.size());
    }
    while (!content.empty()) {
        const std::size_t newline = content.find('\n');
        Line line;
        // A last line without a newline keeps an empty `end`, so saving does not add one.
        if (newline == std::string_view::npos) {
            line.text = content;
            content = {};
        } else {
            std::string_view text = content.substr(0, newline);
            line.end = "\n";
            if (text.ends_with('\r')) {
                text.remove_suffix(1);
                line.end = "\r\n";
            }
            line.text = text;
            content.remove_prefix(newline + 1);
        }
        lines_.push_back(std::move(line));
    }
    // Inserted lines follow the first line's ending. A file that is empty, or whose one line has
    // no ending, leaves lineEnd_ at its initial value.
    if (!lines_.empty() && !lines_.front().end.empty()) {
        lineEnd_ = lines_.front().end;
    }
}

// The first section with the name counts; a later one with the same name is not looked at. The
// range runs from the header up to, but not including, the next header or the end of the file.
std::optional<IniFile::SectionRange> IniFile::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const ParsedLine parsed = parseLine(lines_[i].text);
        if (parsed.kind != LineKind::Section || !sameName(parsed.name, section)) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < lines_.size() && parseLine(lines_[end].text).kind != LineKind::Section) {
            ++end;
        }
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniFile::findKey(const SectionRange& range, std::string_view key) const {
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const ParsedLine parsed = parseLine(lines_[i].text);
        // With a repeated key the first entry wins, for reading as well as for setValue().
        if (parsed.kind == LineKind::Entry && sameName(parsed.name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

std::string IniFile::value(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const {
    if (const auto range = findSection(section)) {
        if (const auto line = findKey(*range, key)) {
            return std::string(parseLine(lines_[*line].text).value);
        }
    }
    return std::string(defaultValue);
}

bool IniFile::hasSection(std::string_view section) const {
    return findSection(section).has_value();
}

bool IniFile::hasKey(std::string_view section, std::string_view key) const {
    const auto range = findSection(section);
    return range && findKey(*range, key);
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> result;
    const auto range = findSection(section);
    if (!range) {
        return result;
    }
    std::vector<std::string> folded;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const ParsedLine parsed = parseLine(lines_[i].text);
        if (parsed.kind != LineKind::Entry) {
            continue;
        }
        std::string name = foldCase(parsed.name);
        // Repeats are found by folded name, but the first spelling is returned: "Porta" and
        // "PORTA" give just "Porta", in file order.
        if (std::find(folded.begin(), folded.end(), name) == folded.end()) {
            folded.push_back(std::move(name));
            result.emplace_back(parsed.name);
        }
    }
    return result;
}

void IniFile::setValue(std::string_view section, std::string_view key, std::string_view value) {
    // What is written must parse back to the same name: a "]" would end it early, outer blanks
    // would be trimmed away and a line break would split the header. All three checks come before
    // the first change, so a refused call leaves the lines as they were.
    if (section.empty() || hasLineBreak(section) || hasOuterBlanks(section) ||
        section.find(']') != section.npos) {
        throw Error("Nome de seção inválido \"" + std::string(section) + "\" para " +
                    describe(path_));
    }
    // An "=" inside the key would divide the line too soon, and a leading "[", ";" or "#" would
    // make it a section or a comment.
    if (key.empty() || hasLineBreak(key) || hasOuterBlanks(key) || key.find('=') != key.npos ||
        key.front() == '[' || key.front() == ';' || key.front() == '#') {
        throw Error("Chave inválida \"" + std::string(key) + "\" para " + describe(path_));
    }
    if (hasLineBreak(value)) {
        throw Error("O valor da chave \"" + std::string(key) + "\" em " + describe(path_) +
                    " tem uma quebra de linha");
    }

    const auto range = findSection(section);
    if (!range) {
        // A blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (!lines_.empty() && !trim(lines_.back().text).empty()) {
            insertLine(lines_.size(), {});
        }
        insertLine(lines_.size(), "[" + std::string(section) + "]");
        insertLine(lines_.size(), std::string(key) + "=" + std::string(value));
        return;
    }
    if (const auto line = findKey(*range, key)) {
        std::string& text = lines_[*line].text;
        // Only the value is replaced; the key's spelling and the blanks around "=" stay. Setting 7
        // on "Porta = 5" gives "Porta = 7".
        text = text.substr(0, parseLine(text).valueStart) + std::string(value);
        return;
    }
    // After the section's last line that is neither blank nor a comment: blank lines and comments
    // before the next section usually belong to that one.
    std::size_t after = range->header;
    // With the header at 3, an entry at 4, a blank line at 5, a comment at 6 and the next header
    // at 7, `after` ends at 4 and the new entry goes in at 5. A section without entries gets it
    // right below its header.
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const std::string_view content = trim(lines_[i].text);
        if (!content.empty() && content.front() != ';' && content.front() != '#') {
            after = i;
        }
    }
    insertLine(after + 1, std::string(key) + "=" + std::string(value));
}

void IniFile::insertLine(std::size_t index, std::string text) {
    // A last line without an ending needs one first, or the new text would run on in the same line
    // when saved.
    if (index == lines_.size() && !lines_.empty() && lines_.back().end.empty()) {
        lines_.back().end = lineEnd_;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index),
                  Line{std::move(text), lineEnd_});
}

// Until the rename, the old file is untouched: a failure before it removes the temporary file and
// raises an Error.
void IniFile::save() const {
    std::string content(byteOrderMark_ ? kByteOrderMark : std::string_view());
    for (const Line& line : lines_) {
        content += line.text;
        content += line.end;
    }

    const std::filesystem::path target = saveTarget(path_);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;

    std::filesystem::path temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0) {
        throwSystemError("gravar", path_, errno);
    }
    // The new file takes over the permission bits of the one it replaces; when there was none,
    // those from its creation stay. fsync() comes before the rename, so that the name does not
    // pass to contents still waiting to be written.
    const bool written = (!exists || ::fchmod(fd, existing.st_mode & 07777) == 0) &&
                         writeAll(fd, content) && ::fsync(fd) == 0;
    // Kept now because close() may overwrite errno. The chain above stops at its first failure, so
    // this is that step's error.
    const int writeError = errno;
    // close() can itself report a failed write, so its result counts as well.
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        throwSystemError("gravar", path_, written ? closeError : writeError);
    }
    // The rename swaps the file in one step: whoever opens the name finds either the old contents
    // or the complete new ones.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        // Saved before unlink(), which may change errno.
        const int renameError = errno;
        ::unlink(temporary.c_str());
        throwSystemError("gravar", path_, renameError);
    }
}

std::string readIniValue(const std::filesystem::path& path, std::string_view section,
                         std::string_view key, std::string_view defaultValue) {
    return IniFile(path).value(section, key, defaultValue);
}

void writeIniValue(const std::filesystem::path& path, std::string_view section,
                   std::string_view key, std::string_view value) {
    // The whole file is loaded first, so that its other entries and comments are written back
    // along with the new value.
    IniFile file(path);
    file.setValue(section, key, value);
    file.save();
}

}  // namespace pravec::platform
