#pragma once
// "Repetir (F6)" (btRepetir): the entry data of the last product saved in this window, repeated on
// the product now on the sheet, as when a clerk prices the lines of one purchase invoice one after
// another. The sheet is recalculated and marked changed; nothing is written until the clerk saves.
//
// What the lines of one invoice share, and so what is repeated:
// - the entry date (eDataEntrada): one invoice, one date of entry;
// - the freight rate (eFrete): the invoice's freight, spread over its lines;
// - the entry rates that the clerk typed on the saved product: IPI (eIPI_Entrada), substitution
//   (eSubstituicao), PIS (ePIS_Entrada), Cofins (eCofins_Entrada) and ICMS (eICMS_Entrada), as
//   the typed-rate memory held them when the save committed, with the values saved. On the
//   product now on the sheet they count as typed and win over the store's rules as a typed rate
//   does, until the clerk types another; saved there, they are repeated from it in their turn, so
//   a whole invoice can be priced line after line. A rate the clerk left alone came with the
//   saved product (its last calculation, a store's rule) and is that product's own: the product
//   on the sheet keeps its own.
// Not repeated: the invoice and order values (eNF, ePedido: each line has its own), the dollar of
// entry (kept with the product row), the exit block and the prices.
//
// The entry data are kept when a save of the clerk's commits (the saves of a batch run leave them
// alone). A save of the same family at the same store (the 50.000 copy that the FERNOG
// out-of-state step puts on the sheet, a product saved again) keeps the rates typed at the
// earlier save that it does not type itself. A repeat on a product of another family re-arms the
// FERNOG out-of-state step for its save, as entering the entry date does.
//
// Refusals, each with its message and nothing changed: no product on the sheet (the code box
// entered, a load that did not end), nothing saved yet in this window, a product of another store
// than the saved one's (another store's invoices are not this one's). With the command disabled
// (automatic calculation off) it does nothing, as the button cannot be clicked.
//
// Cost: no database work; one recalculation of the sheet.

#include <array>
#include <optional>
#include <string>

#include "pricing/sheet.h"
#include "pricing/window_state.h"
#include "toolkit/control.h"

namespace pravec::saving {

class RepeatEntry {
  public:
    // Binds the click of btRepetir (which F6 triggers).
    explicit RepeatEntry(pricing::CalculationSheet& sheet);

    void btRepetirClick(toolkit::Control& sender);
    // A save has committed: keeps the entry data of the sheet as saved.
    void KeepEntryData();

  private:
    static constexpr std::size_t kRates = 5;
    struct EntryData {
        std::string store;
        int family = 0;  // the saved product's reference code
        int code = 0;
        std::string entryDate;
        double freight = 0;
        // The typed rates, in the order of the entry block; none where the clerk typed none.
        std::array<std::optional<double>, kRates> rates;
    };

    pricing::CalculationSheet& sheet_;
    pricing::WindowState& state_;
    std::optional<EntryData> saved_;
};

}  // namespace pravec::saving
