#pragma once
// ZEPHError.log, the error log in the log folder (platform/paths.h): one record per error,
// CRLF line ends throughout (also inside a multi-line message). The first record of a new (or
// empty) file follows a line of 62 equals signs, every later one an empty line, 62 minus signs and
// an empty line.
//
// A record is one append: a write that fails half-way (a full disk) is taken back, so no half
// record is ever glued to the next. The file is opened without following a symbolic link (a link
// in its place means no log) and only a regular file is written. Cost: one open, one write and one
// close per error.

#include <exception>
#include <string>

namespace pravec::mainwindow {

// Appends a record; never raises (a log that cannot be written is let go).
void LogError(const std::string& message, const std::string& typeName,
              const std::string& focusedControl, const std::string& caption) noexcept;

// The dynamic type name of an error, demangled ("pravec::data::DatabaseError").
std::string errorTypeName(const std::exception& error);

}  // namespace pravec::mainwindow
