/*
 * Maps a product code to its price table and works out the expense rate and the exit cost of a
 * price in that table. One constant list drives the lookups, by code range or by table name.
 * TableExitCost reads the tax rates and credits from the sheet, asks TableExpenseRate for the
 * expenses, and sums the parts in Decimal, turning to double at the end. Calling it has a side
 * effect on the sheet, since the rate lookup locks the expenses field.
 */
#include "saving/price_rows.h"

#include <array>

#include "pricing/decimal.h"
#include "pricing/sheet.h"

namespace pravec::saving {

namespace {

using pricing::Decimal;
using pricing::Field;

struct TableRow {
    int first, last;  // both inclusive
    PriceTable table;
    double expenseRate;
    double specialLineRate;
};

// The ranges touch without gaps or overlaps: 5,999,999 is in the second row and 6,000,000 in the
// third. Callers get pointers into this list, which stay valid for the whole run.
constexpr std::array<TableRow, 6> kTables{{
    {1'000'000, 4'999'999, {"NORMAL", "NORMAL"}, 17, 15},
    {5'000'000, 5'999'999, {"50.000", "50000"}, 13, 10},
    {6'000'000, 6'999'999, {"60.000", "60000"}, 14, 12},
    {7'000'000, 7'999'999, {"70.000", "70000"}, 15, 13},
    {8'000'000, 8'999'999, {"80.000", "80000"}, 16, 13},
    {9'000'000, 9'999'999, {"90.000", "90000"}, 17, 14},
}};

// The name must match exactly; null means no row has it, and TableExpenseRate then starts from 0.
const TableRow* rowOfName(std::string_view tableName) {
    for (const TableRow& row : kTables) {
        if (row.table.tableName == tableName)
            return &row;
    }
    return nullptr;
}

Decimal fieldValue(const pricing::CalculationSheet& sheet, Field f) {
    return Decimal::fromField(sheet.value(f), pricing::fieldInfo(f).decimals);
}

// Exact up to n = 38; the next power no longer fits in an __int128.
__int128 powerOfTen(int n) {
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

}  // namespace

const PriceTable* TableOfCode(int code) {
    for (const TableRow& row : kTables) {
        if (code >= row.first && code <= row.last)
            return &row.table;
    }
    return nullptr;
}

std::string_view RowTableName(int code) {
    const PriceTable* table = TableOfCode(code);
    return table ? table->tableName : std::string_view("NORMAL");
}

double TableExpenseRate(pricing::CalculationSheet& sheet, std::string_view tableName) {
    const pricing::ProductInfo& product = sheet.state().productInfo;
    const TableRow* row = rowOfName(tableName);
    double rate = row ? row->expenseRate : 0;
    // The order decides which rate wins: the used bike's 10 replaces the table's rate, and the
    // special line's rate, tested later, replaces either. A tyre in the 50.000 table gets 10
    // instead of 13.
    if (sheet.state().IsUsedBike)
        rate = 10;
    const bool specialLine =
        product.IsTyre || product.IsInnerTube || product.IsGreaseOrOil || product.IsBicycleOrKit;
    if (specialLine && row)
        rate = row->specialLineRate;
    sheet.LockField(Field::eDespesas);
    return rate;
}

double TableExitCost(pricing::CalculationSheet& sheet, std::string_view tableName, double price) {
    using enum Field;
    const auto V = [&](Field f) { return fieldValue(sheet, f); };
    const Decimal x = Decimal::fromDouble(price);
    const Decimal zero;
    const Decimal hundredth(1, 2);

    // 1. The share of the invoice in the price, below a CAT of 100.
    Decimal k(1, 0);
    // With equal order and invoice values the share is 0.5. Otherwise an invoice of 50 and a price
    // of 100 give 50 * 1.4 / 100 = 0.7. A price of 0 keeps the share at 1 and avoids dividing by
    // zero.
    if (V(eCAT) < Decimal(100, 0)) {
        if (V(ePedido) == V(eNF)) {
            k = Decimal(5, 1);
        } else if (price != 0) {
            k = Decimal::fromDouble(sheet.value(eNF) * 1.4 / price);
        }
    }
    // 2 - 8.
    const Decimal ipi = V(vIPI_Saida) > zero ? V(vIPI_Saida) * k : zero;
    Decimal icms = V(eICMS_Saida) > zero ? V(eICMS_Saida) * x * hundredth : zero;
    // The entry credit comes off after the share is applied, and only when there is tax to set it
    // against; the result may still fall below zero.
    if (icms > zero)
        icms = icms * k - V(vICMS_Entrada);
    // Here the credit comes off even when the tax is zero, so the result can be negative. A rate
    // of 2 on 100 with a share of 0.5 and a credit of 0.4 gives 1 - 0.4 = 0.6.
    const auto exitTax = [&](Field rate, Field credit) {
        Decimal tax = V(rate) > zero ? V(rate) * x * hundredth * k : zero;
        if (V(credit) > zero)
            tax = tax - V(credit);
        return tax;
    };
    const Decimal pis = exitTax(ePIS_Saida, vPIS_Entrada);
    const Decimal cofins = exitTax(eCofins_Saida, vCofins_Entrada);
    const auto onPrice = [&](Field rate) {
        return V(rate) > zero ? V(rate) * x * hundredth * k : zero;
    };
    const Decimal irpj = onPrice(eIRPJ);
    const Decimal csll = onPrice(eCSLL);
    // Expenses are taken on the full price, without the invoice share: a rate of 17 on 100 adds
    // 17.
    Decimal expenses = Decimal::fromDouble(TableExpenseRate(sheet, tableName));
    if (expenses > zero)
        expenses = expenses * x * hundredth;
    const Decimal socialSecurity = onPrice(ePREVIDENCIA);
    // 9.
    return (V(eValorFabrica) + expenses + socialSecurity + irpj + csll + ipi + icms + pis + cofins)
        .toDouble();
}

double RoundCentsHalfEven(double value) {
    const Decimal d = Decimal::fromDouble(value);
    if (d.scale() <= 2)
        return value;
    // Dropping the digits past the cents means dividing by 10 to the power of scale - 2. Units
    // 2345 at scale 3 become 234.5, which goes to the even 234 and gives 2.34; 2355 gives 2.36.
    return Decimal(pricing::roundHalfEven(d.units(), powerOfTen(d.scale() - 2)), 2).toDouble();
}

}  // namespace pravec::saving
