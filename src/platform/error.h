#pragma once
// The program's common error type. Everything that the toolkit, the database layer or the
// program itself raises on purpose is an Error (or derived from it); CallProc shows these in an
// information box and lets every other exception through to the host.

#include <stdexcept>
#include <string>

namespace pravec {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A text that is not a number where one is required (a conversion error).
class ConvertError : public Error {
  public:
    using Error::Error;
};

}  // namespace pravec
