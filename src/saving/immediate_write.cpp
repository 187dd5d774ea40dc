/*
 * Runs a single statement in its own transaction, and turns the sheet's code caption into the
 * integer key that such writes bind.
 */
#include "saving/immediate_write.h"

#include <charconv>
#include <string>

#include "platform/error.h"
#include "pricing/utils.h"

namespace pravec::saving {

void WriteAtOnce(data::Database& database, const std::function<void(data::Query&)>& statement) {
    // The transaction rolls back when it goes while still active, that is when the statement
    // or the commit failed.
    data::Transaction transaction(database.AIBZEPH);
    transaction.start();
    // Declared after the transaction, so it is destroyed first and does not outlive the
    // transaction it runs in.
    data::Query query(database.AIBZEPH, transaction);
    // The callback must call execSql() itself; without that the commit below has nothing to store.
    statement(query);
    transaction.commit();
}

int ToInteger(std::string_view text) {
    const std::string trimmed = pricing::TrimBlanks(text);
    std::string_view digits = trimmed;
    // from_chars accepts a leading minus but not a plus, so the plus is taken off first.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end test refuses trailing characters, as in "12a"; a number too large for an int comes
    // back as an error.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw ConvertError("'" + std::string(text) + "' não é um número inteiro válido");
    return value;
}

int FamilyCode(const toolkit::Form& form) {
    return ToInteger(form.control("lblCodigo").caption());
}

}  // namespace pravec::saving
