#pragma once
// A product family as the sheet loaded it, and the check that a save writes over nothing that
// changed since: another clerk's save or a batch may have written the same rows after this
// window loaded them, and a save on top would silently undo their prices.
//
// The state of a family is the six prices of each of its product rows (the product's own and its
// promotional copies: the rows with its reference code) and the newest entry of its calculation
// trail (log_calculo, one entry per calculation record written, so also a save that left the
// prices as they were). The load reads it in the general read-only transaction; the save reads
// it again first thing in its own transaction, locking the rows (a row another clerk is writing
// waits the lock timeout), so nothing can change them between the check and the commit; in a
// batch it reads before the commit what it leaves, which the run's next row of the family checks
// against.
//
// A batch row is checked the same way against what its list was loaded with (the product's six
// prices) or, for a family the run met before, against what the run read or left of it; the undo
// of a run against what that run left (batch/run.h, batch/undo.h).
//
// Cost: two statements at a load and two in a save (four in a batch), no transaction of their
// own; a refused save reads the newest entry's clerk once more.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/connection.h"

namespace pravec::saving {

struct FamilyState {
    // The product rows by code, ascending, with their six prices.
    std::vector<std::pair<int, std::array<double, 6>>> rows;
    // The id of the family's newest calculation trail entry; 0 when it has none.
    std::int64_t newestEntry = 0;
    // False for what was seen of some rows only, without the trail: a batch list's prices of its
    // product, as the list was loaded with them (Preco1 ... Preco6).
    bool whole = true;

    bool operator==(const FamilyState&) const = default;
};

// Whether the family, as `now` reads it whole, still holds what was seen of it: a whole state
// equal to it; the prices of some rows (`whole` false) the same to the cent in those rows. The
// one rule of every writer that must not write over another's change: the save, a batch row, the
// undo.
bool StillHolds(const FamilyState& seen, const FamilyState& now);

// The state of the family of `code` (the rows whose code is `code` or whose reference code is
// `reference`), read in `transaction`; `lock` locks the product rows (a read-write transaction).
FamilyState ReadFamilyState(data::Connection& connection, data::Transaction& transaction, int code,
                            int reference, bool lock);

// The statements of ReadFamilyState (the rows, locked or not, and the newest entry) and of
// ReadFamilyChange.
inline constexpr const char* kFamilyRowsSql =
    "select codigo, vorta1, vorta2, vorta3, vorta4, vorta5, vorta6 from produtos "
    "where codigo = :Codigo or codigo_referencia = :Referencia order by codigo";
inline constexpr const char* kFamilyRowsLockedSql =
    "select codigo, vorta1, vorta2, vorta3, vorta4, vorta5, vorta6 from produtos "
    "where codigo = :Codigo or codigo_referencia = :Referencia order by codigo with lock";
inline constexpr const char* kNewestEntrySql =
    "select max(l.id) as ultimo from produtos p join log_calculo l on l.codigo = p.codigo "
    "where p.codigo = :Codigo or p.codigo_referencia = :Referencia";
inline constexpr const char* kTrailEntrySql =
    "select usuario, data_hora from log_calculo where id = :Id";

// Who wrote the trail entry `id` and when ("HH:MM"); empty for a family changed without one (a
// batch that applied prices without calculating them).
struct FamilyChange {
    std::string user;
    std::string time;
};
FamilyChange ReadFamilyChange(data::Connection& connection, data::Transaction& transaction,
                              std::int64_t id);

// The question of a save that met a changed family.
std::string ChangedQuestion(int code, const FamilyChange& change);

}  // namespace pravec::saving
