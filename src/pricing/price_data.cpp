/*
 * Loads the standard price points into a table and writes a family's CAT percentage with one
 * parameterised update.
 */
#include "pricing/price_data.h"

#include <utility>
#include <vector>

#include "data/database.h"

namespace pravec::pricing {

StandardPriceTable ReadStandardPrices(data::Database& db) {
    std::vector<double> values;
    db.visit(db.SupportDatabase, [&] {
        // The shared readQuery may still be open from an earlier read, so it is closed before its
        // statement is replaced.
        data::Query& q = db.readQuery;
        q.close();
        q.setSql(kStandardPricesSql);
        // The statement delivers the values ascending, and the table receives them in that order.
        for (q.open(); !q.eof(); q.next())
            values.push_back(q.field("VALOR").asDouble());
        q.close();
    });
    return StandardPriceTable(std::move(values));
}

void StoreCatPercent(data::Database& db, data::Transaction& transaction, int referenceCode,
                     double cat) {
    if (referenceCode < 1'000'000 || referenceCode > 4'999'999)
        return;
    if (cat == 0)
        cat = 100;
    data::Query query(db.AIBZEPH, transaction);
    query.setSql(kFamilyCatSql);
    query.param("cat").setDouble(cat);
    query.param("codigo").setInt(referenceCode);
    query.execSql();
}

}  // namespace pravec::pricing
