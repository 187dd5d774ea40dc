#pragma once
// The error of the database layer. Its message is the Firebird client's own text for the failure
// (the status vector as the client formats it), sometimes preceded by a line of this layer that
// names what was being done. It never carries a password.

#include "platform/error.h"

namespace pravec::data {

class DatabaseError : public pravec::Error {
  public:
    using pravec::Error::Error;
};

}  // namespace pravec::data
