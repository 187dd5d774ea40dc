#include "data/sql_text.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace pravec::data {

namespace {

bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// When a string, a quoted identifier or a comment starts at `i`, the position after its end
// (the end of the text when it is not closed); otherwise `i`.
std::size_t skipQuotedOrComment(std::string_view sql, std::size_t i) {
    const std::size_t n = sql.size();
    const char c = sql[i];
    if (c == '\'' || c == '"') {
        std::size_t j = i + 1;
        while (true) {
            const std::size_t close = sql.find(c, j);
            if (close == std::string_view::npos) {
                return n;
            }
            if (close + 1 < n && sql[close + 1] == c) {  // a doubled quote stands for itself
                j = close + 2;
                continue;
            }
            return close + 1;
        }
    }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
        const std::size_t eol = sql.find('\n', i);
        return eol == std::string_view::npos ? n : eol + 1;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
        const std::size_t close = sql.find("*/", i + 2);
        return close == std::string_view::npos ? n : close + 2;
    }
    return i;
}

bool isComment(std::string_view sql, std::size_t i) {
    return i + 1 < sql.size() &&
           ((sql[i] == '-' && sql[i + 1] == '-') || (sql[i] == '/' && sql[i + 1] == '*'));
}

// The statement without the blanks and comments that precede and the blanks that follow it.
std::string_view trimStatement(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size()) {
        if (isSpace(sql[i])) {
            ++i;
        } else if (isComment(sql, i)) {
            i = skipQuotedOrComment(sql, i);
        } else {
            break;
        }
    }
    sql.remove_prefix(i);
    while (!sql.empty() && isSpace(sql.back())) {
        sql.remove_suffix(1);
    }
    return sql;
}

bool startsWithWordCi(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) {
            return false;
        }
    }
    return text.size() == word.size() || isSpace(text[word.size()]);
}

// The new terminator when `statement` is "SET TERM x"; empty otherwise.
std::string_view setTermArgument(std::string_view statement) {
    if (!startsWithWordCi(statement, "SET")) {
        return {};
    }
    std::string_view rest = trimStatement(statement.substr(3));
    if (!startsWithWordCi(rest, "TERM")) {
        return {};
    }
    return trimStatement(rest.substr(4));
}

}  // namespace

namespace {

// Eight bytes of a name (fewer at its end, the rest zero), in the order they stand.
std::uint64_t word(std::string_view name, std::size_t at) {
    std::uint64_t w = 0;
    if (name.size() - at >= 8) {
        std::memcpy(&w, name.data() + at, 8);
        return w;
    }
    for (std::size_t i = name.size(); i-- > at;)
        w = w << 8 | static_cast<unsigned char>(name[i]);
    return w;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The eight bytes with a to z made A to Z, every other byte as it is.
std::uint64_t upperWord(std::uint64_t w) {
    const std::uint64_t low = w & ~kHighBits;
    const std::uint64_t fromA = low + (0x80 - 'a') * kOnes;      // high bit: at least 'a'
    const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kOnes;  // high bit: past 'z'
    const std::uint64_t lower = fromA & ~pastZ & ~w & kHighBits;
    return w - (lower >> 2);  // 0x20 off each small letter
}

}  // namespace

std::size_t NameHash::operator()(std::string_view name) const {
    // Eight upper-cased bytes at a time, mixed in by multiplication.
    std::uint64_t hash = 14695981039346656037ULL ^ name.size();
    for (std::size_t at = 0; at < name.size(); at += 8) {
        hash = (hash ^ upperWord(word(name, at))) * 0x9E3779B97F4A7C15ULL;
        hash ^= hash >> 29;
    }
    return static_cast<std::size_t>(hash);
}

bool NameEqual::operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size())
        return false;
    for (std::size_t at = 0; at < a.size(); at += 8) {
        const std::uint64_t x = word(a, at);
        const std::uint64_t y = word(b, at);
        if (x != y && upperWord(x) != upperWord(y))
            return false;
    }
    return true;
}

std::string upperName(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

PositionalSql toPositional(std::string_view sql) {
    PositionalSql result;
    result.sql.reserve(sql.size());
    std::size_t i = 0;
    while (i < sql.size()) {
        const std::size_t skipped = skipQuotedOrComment(sql, i);
        if (skipped != i) {
            result.sql.append(sql.substr(i, skipped - i));
            i = skipped;
            continue;
        }
        if (sql[i] == ':' && i + 1 < sql.size() && isNameStart(sql[i + 1])) {
            std::size_t end = i + 2;
            while (end < sql.size() && isNameChar(sql[end])) {
                ++end;
            }
            result.names.push_back(upperName(sql.substr(i + 1, end - i - 1)));
            result.sql.push_back('?');
            i = end;
            continue;
        }
        result.sql.push_back(sql[i]);
        ++i;
    }
    return result;
}

std::vector<std::string> splitScript(std::string_view script) {
    std::vector<std::string> statements;
    std::string terminator = ";";
    std::size_t start = 0;
    std::size_t i = 0;
    const auto finish = [&](std::size_t end) {
        const std::string_view statement = trimStatement(script.substr(start, end - start));
        const std::string_view newTerminator = setTermArgument(statement);
        if (!newTerminator.empty()) {
            terminator = std::string(newTerminator);
        } else if (!statement.empty()) {
            statements.emplace_back(statement);
        }
    };
    while (i < script.size()) {
        const std::size_t skipped = skipQuotedOrComment(script, i);
        if (skipped != i) {
            i = skipped;
        } else if (script.compare(i, terminator.size(), terminator) == 0) {
            finish(i);
            i += terminator.size();
            start = i;
        } else {
            ++i;
        }
    }
    finish(script.size());
    return statements;
}

}  // namespace pravec::data
