#pragma once
// Text work on SQL before it reaches Firebird: named parameters and scripts.

#include <string>
#include <string_view>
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

// Splits a script into statements at the terminator, ";" until a "SET TERM x ;" line changes it
// (as isql does, for procedure bodies). Terminators inside strings, quoted identifiers and comments
// do not split. The statements come back trimmed, without terminator and without SET TERM;
// empty ones are dropped.
std::vector<std::string> splitScript(std::string_view script);

}  // namespace pravec::data
