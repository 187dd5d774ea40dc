#pragma once
// Three side features of the sheet that take no part in the store pipelines: the prices for
// sales outside the state ("Valor p/ fora"), the switch that shows the promotion panel's prices
// for sales outside the state instead of the ordinary ones (chFora), and the dollar quotations
// kept for imported products. Also the "ORIGEM DO PRODUTO" notice that tells the clerk, while a
// product loads, the tax percentages that apply to that kind of product by origin of purchase.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/database.h"
#include "pricing/sheet.h"
#include "toolkit/dialogs.h"

namespace pravec::pricing {

// The statements of OutOfState::chForaClick: a family's out-of-state prices, its ordinary ones.
inline constexpr const char* kOutOfStatePricesSql =
    "Select Codigo, Codigo_Referencia as CodRef, Querma1, Querma2, Querma3, Querma4 From "
    "Produtos Where Codigo_Referencia = :Codigo_Referencia";
inline constexpr const char* kInStatePricesSql =
    "Select Codigo, Codigo_Referencia as CodRef, Vorta1, Vorta2, Vorta3, Vorta4 From Produtos "
    "Where Codigo_Referencia = :Codigo_Referencia";

class OutOfState {
  public:
    // Binds the exit of vlrFora2, the click of chFora and the enter handlers of the dollar group.
    OutOfState(CalculationSheet& sheet, data::Database& database);

    // vlrFora1 := v - 4.5 %, vlrFora3 := v + 2.5 %, vlrFora4 := v + 5 % of v = vlrFora2; nothing
    // is recalculated and the sheet is not marked modified.
    void vlrFora2Exit(toolkit::Control& sender);
    // Refills the promotion panel's prices of the product's copies from the out-of-state columns
    // (checked) or the ordinary ones (unchecked) of the current store's database.
    void chForaClick(toolkit::Control& sender);
    // Entering a dollar value remembers it; entering its date dates the row today when the value
    // differs from the remembered one.
    void DollarValueEnter(Field value);
    void DollarDateEnter(Field value, toolkit::Control& date);

  private:
    CalculationSheet& sheet_;
    data::Database& database_;
    // One remembered value per dollar row; they live as long as the window.
    std::array<double, 4> remembered_{};
};

// The notices for this store and product, in the order they are shown: only VORTA, FERNOG and
// SOLMI have any. Each is "ORIGEM DO PRODUTO", an empty line and its lines, separated by carriage
// returns.
std::vector<std::string> OriginNotices(std::string_view storeCode, const ProductInfo& product,
                                       std::string_view productLabel);
// Shows each notice as an information box with an OK button.
void ShowOriginNotice(std::string_view storeCode, const ProductInfo& product,
                      std::string_view productLabel, toolkit::Dialogs& dialogs);

}  // namespace pravec::pricing
