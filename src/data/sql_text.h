#pragma once
// Text work on SQL before it reaches Firebird: named parameters and scripts.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pravec::data {

// A statement with its named parameters (":Codigo") replaced by positional ones ("?").
struct PositionalSql {
    std::string sql;
    // One entry per "?", in order: the parameter's name in upper case (ASCII letters), so that
    // names compare without regard to case. A name that occurs twice has two entries.
    std::vector<std::string> names;
};

// Replaces every ":Name" (a letter or "_" after the colon, then letters, digits, "_" and "$")
// outside '...' strings, "..." identifiers, -- comments and /* */ comments.
PositionalSql toPositional(std::string_view sql);

// Upper-cases the ASCII letters of a name.
std::string upperName(std::string_view name);

// Hash and equality of names without regard to the case of A to Z, without copying them: the
// index of a statement's parameter or column names, made once, is looked up by the name as the
// program writes it.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const;
};
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
template <class T>
using NameIndex = std::unordered_map<std::string, T, NameHash, NameEqual>;

// Splits a script into statements at the terminator, ";" until a "SET TERM x ;" line changes it
// (as isql does, for procedure bodies). Terminators inside strings, quoted identifiers and comments
// do not split. The statements come back trimmed, without terminator and without SET TERM;
// empty ones are dropped.
std::vector<std::string> splitScript(std::string_view script);

}  // namespace pravec::data
