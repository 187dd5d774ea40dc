#pragma once
// What the price engine reads and writes in the databases: the standard price points of the
// support database and the CAT percentage of a product family.

#include "pricing/standard_prices.h"

namespace pravec::data {
class Database;
class Transaction;
}  // namespace pravec::data

namespace pravec::pricing {

// Reads the standard price points, the distinct values of VALORES_PADRAO, in a temporary visit to
// the support database. The connection returns to the home database also when the read fails;
// the error then goes on to the caller, and the table it would have replaced stays as it was.
// The main window reads them on every activation: engine.setStandardPrices(ReadStandardPrices(db)).
StandardPriceTable ReadStandardPrices(data::Database& db);
inline constexpr const char* kStandardPricesSql =
    "SELECT DISTINCT VALOR FROM VALORES_PADRAO ORDER BY VALOR";

// Writes the CAT percentage of the family of a normal product (1 000 000 – 4 999 999) on the
// current database, in `transaction` (one statement); a CAT of 0 is written as 100. Other codes
// write nothing. Saving calls it inside the save's transaction when eCAT differs from the CAT
// loaded with the product.
void StoreCatPercent(data::Database& db, data::Transaction& transaction, int referenceCode,
                     double cat);
inline constexpr const char* kFamilyCatSql =
    "Update produtos set cat = :cat where codigo_referencia = :codigo";

}  // namespace pravec::pricing
