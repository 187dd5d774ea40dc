#pragma once
// What the writers of a save compute per product row: the price table of a code, the expense rate
// and the exit cost of a table, and the rounding of the prices that the batch writes directly.

#include <string_view>

namespace pravec::pricing {
class CalculationSheet;
}

namespace pravec::saving {

// A price table: the name shown in messages and the name stored in the database.
struct PriceTable {
    std::string_view displayName;  // "NORMAL", "50.000", ... "90.000"
    std::string_view tableName;    // "NORMAL", "50000", ... "90000"
};

// The table of a code by its range (1 000 000 – 4 999 999 NORMAL, then one million per promotion
// table up to 9 999 999); null for a code outside every table.
const PriceTable* TableOfCode(int code);

// The table name that a product row's expense rate is stored under: "50000" ... "90000" in their
// ranges, "NORMAL" for every other code.
std::string_view RowTableName(int code);

// The expense percentage of a table ("NORMAL", "50000" ... "90000"): 17, 13, 14, 15, 16, 17; 10
// for a used bicycle; for the special line (tyres, inner tubes, lubricants, bicycles and kits)
// 15, 10, 12, 13, 13, 14, which wins over the used bicycle's. Locks eDespesas, as the pipelines do
// with the rates they impose.
double TableExpenseRate(pricing::CalculationSheet& sheet, std::string_view tableName);

// The exit cost of a row sold at cash price `price`, from the sheet's rates and amounts: the
// factory value, the table's expenses, social security, IRPJ, CSLL, exit IPI, ICMS, PIS and
// Cofins less their entry credits. Below a CAT of 100 the taxes take the share k of the invoice
// in the price (0,5 when the order equals the invoice, else invoice × 1,4 / price; none for a
// price of 0). Computed exactly on the sheet's decimals apart from that share.
double TableExitCost(pricing::CalculationSheet& sheet, std::string_view tableName, double price);

// A price to two decimals, a half to the even neighbour, decided on the decimal the value shows
// (12,3449 gives 12,34, 12,3451 gives 12,35).
double RoundCentsHalfEven(double value);

}  // namespace pravec::saving
