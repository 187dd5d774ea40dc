#pragma once
// What the window's immediate writes share: a promotion box, a quantity, a flag or a mark is
// written the moment the clerk changes it, as one statement in a read-write transaction of its
// own that is committed at once.

#include <functional>
#include <string_view>

#include "data/database.h"
#include "toolkit/form.h"

namespace pravec::saving {

// Starts a read-write transaction on the main connection, lets `statement` set the text, bind
// and run it on a query of that transaction, and commits. A failure rolls back and goes on to
// the caller. Cost: the transaction's start and commit and the statement's run; the statement is
// prepared once per attachment (the connection keeps it).
void WriteAtOnce(data::Database& database, const std::function<void(data::Query&)>& statement);

// A text that is an integer written in decimal digits, with an optional sign and blanks around
// it; anything else raises a ConvertError that names the text.
int ToInteger(std::string_view text);

// The code of the normal product on the sheet: the caption of lblCodigo, trimmed, as an integer.
// The family's marks and flags are keyed by it.
int FamilyCode(const toolkit::Form& form);

}  // namespace pravec::saving
