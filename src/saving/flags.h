#pragma once
// The promotion, purchase and web flags of a product family: the six numeric promotion flags and
// the ABC letter (table n_promocao), the three purchase flags and the note (n_compras), the web
// shop's mark (Produtos.Site) and whether the family enters the promotions (Produtos.Calc_Auto).
// All of them belong to the family: they are keyed by the normal product's code, the one in
// lblCodigo.
//
// The main window edits them directly, each change written at once as one statement in a
// transaction of its own: the "Flags" dialog (the whole flag set), "Prom. Numér." and "Prom.
// Comiss." (flags 2 and 1, each after a confirmation), "e-Commerce" and "Entrar nas Promoções".
// They act only on a product whose load has ended (WindowState::ProductOnSheet): between the code
// box's entry and the end of the next load the sheet shows no product, and lblCodigo still names
// the one before.
//
// The family's flags as loaded (and as last written) are LoadedProduct::Flag1 ... Flag6 and
// FlagAbc; the values the two boxes are compared with, Flag2Baseline and Flag1Baseline. Both
// change only once a write has been committed.

#include <array>
#include <string>
#include <vector>

#include "data/database.h"
#include "pricing/sheet.h"
#include "saving/promotions.h"
#include "toolkit/status_line.h"

namespace pravec::saving {

// The statements of the flags: the Flags dialog's, the numerical and the commission promotion's,
// the web mark's and the promotion mark's.
inline constexpr const char* kFlagsSql =
    "Update or Insert into n_promocao (produto, flag1, flag2, flag3, flag4, flag5, flag6, "
    "flag_Abc)    Values (:produto, :flag1, :flag2, :flag3, :flag4, :flag5, :flag6, :flagAbc) "
    "Matching (Produto) ";
inline constexpr const char* kNumericalPromotionSql =
    "Update or Insert into n_promocao (produto, flag2)    Values (:produto, :promocao ) Matching "
    "(Produto) ";
inline constexpr const char* kCommissionPromotionSql =
    "Update or Insert into n_promocao (produto, flag1)    Values (:produto, :promocao ) Matching "
    "(Produto) ";
inline constexpr const char* kWebMarkSql =
    " Update Produtos Set site = :site where codigo_referencia = :Codigo";
inline constexpr const char* kPromotionMarkSql =
    "Update Produtos Set Calc_Auto = :Calc_Auto Where Codigo_Referencia = :Codigo";

class Flags {
  public:
    // Binds btFlags, ePromoNumerica's and ePromoComissao's exits, ePromoComissao's keys,
    // eECommerce and eAutomatico.
    Flags(pricing::CalculationSheet& sheet, data::Database& database, PromotionPanel& panel,
          toolkit::StatusLine& status);

    // The Flags dialog; OK writes the whole set, and the two boxes show flags 2 and 1 as written.
    void btFlagsClick(toolkit::Control& sender);
    void ePromoNumericaExit(toolkit::Control& sender);
    void ePromoComissaoExit(toolkit::Control& sender);
    // Enter moves on, Backspace back (and still reaches the box).
    void ePromoComissaoKeyPress(toolkit::Control& sender, char32_t& key);
    // The clerk's click writes the web mark "S" or "N" to every row of the family; the program's
    // own changes of the box write nothing.
    void eECommerceClick(toolkit::Control& sender);
    // "SIM" enables the promotion panel; "NAO" takes the family out of every promotion table and
    // greys the panel.
    void eAutomaticoClick(toolkit::Control& sender);

    // After the load has put the product's values on the sheet: a product whose numerical
    // promotion is restricted keeps its prices and promotion marks locked for a user without the
    // right to change them.
    void ApplyPromotionRestriction();

  private:
    // The confirmed change of flag 1 or 2 from its box.
    void promotionExit(pricing::Field field, int& baseline, int& flag, const char* question,
                       const char* sql);

    pricing::CalculationSheet& sheet_;
    pricing::WindowState& state_;
    toolkit::Form& form_;
    data::Database& database_;
    PromotionPanel& panel_;
    toolkit::StatusLine& status_;
    // The web mark is being put back after a failed write.
    bool restoring_ = false;
};

// The statement of the two below: "Update or Insert into <table> (produto , <col>...) Values
// (:produto, :<col>...) Matching (Produto) " over `columns`.
std::string FlagsUpsertSql(const std::string& table, const std::vector<std::string>& columns);

// The batch's promotion flags of a code in 1 000 000 - 9 999 999: only the flags whose text is
// not empty, and the letter unless it is "-", are written (as texts, which the database converts);
// the others keep their stored values. Nothing is written when there is nothing to write. One
// statement in a transaction of its own.
void UpsertPromotionFlags(data::Database& database, int code,
                          const std::array<std::string, 6>& flags, const std::string& flagAbc);
// The batch's purchase flags and note, in the same way ("-" leaves the note alone).
void UpsertPurchaseFlags(data::Database& database, int code,
                         const std::array<std::string, 3>& flags, const std::string& note);

}  // namespace pravec::saving
