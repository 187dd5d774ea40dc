/*
 * Reads a family's prices and newest trail id inside the caller's transaction, compares two
 * readings, and words the question for the clerk when they differ. StillHolds takes the earlier
 * reading as `seen` and the fresh one as `now`; ReadFamilyChange turns a trail id into the clerk
 * and time that ChangedQuestion puts into its text. Nothing here commits, so the locks of a
 * locking read last as long as the caller's transaction.
 */
#include "saving/family_state.h"

#include <algorithm>
#include <cmath>

namespace pravec::saving {

bool StillHolds(const FamilyState& seen, const FamilyState& now) {
    if (seen.whole)
        return seen == now;
    // Whole cents keep tiny differences between doubles from counting as a change: 12.341 and
    // 12.344 both become 1234.
    const auto cents = [](double v) { return std::llround(v * 100); };
    for (const auto& seenRow : seen.rows) {
        // Rows that `now` has and `seen` lacks are passed over; a seen row that is gone counts as
        // a change.
        const auto row = std::find_if(now.rows.begin(), now.rows.end(),
                                      [&](const auto& r) { return r.first == seenRow.first; });
        if (row == now.rows.end())
            return false;
        for (std::size_t i = 0; i < seenRow.second.size(); ++i) {
            if (cents(seenRow.second[i]) != cents(row->second[i]))
                return false;
        }
    }
    return true;
}

FamilyState ReadFamilyState(data::Connection& connection, data::Transaction& transaction, int code,
                            int reference, bool lock) {
    FamilyState state;
    data::Query q(connection, transaction);
    q.setSql(lock ? kFamilyRowsLockedSql : kFamilyRowsSql);
    q.param("Codigo").setInt(code);
    q.param("Referencia").setInt(reference);
    for (q.open(); !q.eof(); q.next()) {
        std::array<double, 6> prices{};
        for (std::size_t i = 0; i < prices.size(); ++i)
            prices[i] = q.field(i + 1).asDouble();
        state.rows.emplace_back(static_cast<int>(q.field(std::size_t{0}).asInt()), prices);
    }
    q.setSql(kNewestEntrySql);
    q.param("Codigo").setInt(code);
    q.param("Referencia").setInt(reference);
    q.open();
    // max() gives one row even when nothing matches, holding a null, so no eof() test is needed
    // before the read.
    state.newestEntry = q.field("ultimo").isNull() ? 0 : q.field("ultimo").asInt();
    return state;
}

FamilyChange ReadFamilyChange(data::Connection& connection, data::Transaction& transaction,
                              std::int64_t id) {
    if (id == 0)
        return {};
    data::Query q(connection, transaction);
    q.setSql(kTrailEntrySql);
    q.param("Id").setInt(id);
    q.open();
    if (q.eof())
        return {};
    // "2024-03-02 14:05:09": the hour and the minute.
    const std::string moment = q.field("data_hora").asString();
    // In the example the blank is at 10, so five characters from 11 give 14:05; without a blank
    // the time stays empty.
    const auto blank = moment.find(' ');
    const std::string time = blank == std::string::npos ? "" : moment.substr(blank + 1, 5);
    return {q.field("usuario").asString(), time};
}

std::string ChangedQuestion(int code, const FamilyChange& change) {
    std::string who = change.user.empty() ? "outro usuário" : change.user;
    if (!change.time.empty())
        who += " às " + change.time;
    return "O produto " + std::to_string(code) + " foi alterado por " + who +
           " depois de carregado. Carregar de novo?";
}

}  // namespace pravec::saving
