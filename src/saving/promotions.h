#pragma once
// The promotion tables. A product's promotional copies take part in the promotions 50 000,
// 60 000, 70 000, 80 000 and 90 000 while table Tabela of the store's database holds a row with
// the copy's code. The promotion panel of the main window shows, per table, the copy's code,
// price and sale quantities and a check box for its membership:
//
//   50 000  cb50000  Label84   eVlr50           eQde501 eQde502 eQde503
//   60 000  cb60000  Label90   eVlr60 eVlr602   eQde60
//   70 000  cb70000  Label106  eVlr70           eQde701 eQde702 eQde703 eQde704
//   80 000  cb80000  Label118  eVlr80           eQde80
//   90 000  cb90000  Label121  eVlr90
//
// Ticking a box puts the copy into its promotion at once, clearing it takes the copy out, and
// leaving the last quantity box of a table writes the copy's sale quantities. The 80 000 copy
// follows the 50 000 one: ticking 50 000 puts it in too (unless its price is below the 50 000
// price), clearing 50 000 or 60 000 takes it out, and its own box is enabled only through 50 000.
//
// Write guard: a check box writes only while WindowState::ProductLoaded is true. The load sets it
// at its end; the panel's own operations clear it (EnablePromotionPanel, FillPromotionPanel), and
// a mouse-down on a box, or Space on it, sets it again just before the click: so the program's
// own changes of the boxes (clearing, filling, greying the panel) never write, and the clerk's
// always do.
//
// Every write is one statement in a transaction of its own (one start, one execution, one
// commit); a put-in also reads the copy's row first. A failed put-in or take-out shows the error
// through the window's error handler and leaves the box as the table is: cleared when the copy
// did not go in, checked when it did not come out. The save writes its promotion rows with
// UpsertPromotionRow inside the save's transaction.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/database.h"
#include "pricing/sheet.h"
#include "pricing/window_state.h"
#include "saving/promotion_rows.h"
#include "saving/table_write.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/status_line.h"

namespace pravec::saving {

enum class PromotionTable : std::uint8_t { T50000, T60000, T70000, T80000, T90000 };

inline constexpr std::array<PromotionTable, 5> kPromotionTables{
    PromotionTable::T50000, PromotionTable::T60000, PromotionTable::T70000, PromotionTable::T80000,
    PromotionTable::T90000};

class PromotionPanel {
  public:
    // The controls of one table, as the footer's promotion strip reads them.
    struct TableControls {
        toolkit::Control* checkBox = nullptr;
        toolkit::Control* codeLabel = nullptr;
        std::vector<toolkit::Control*> prices;      // read-only: cash (60 000: and 30 days)
        std::vector<toolkit::Control*> quantities;  // sale quantities
    };

    // The main window's own controls that the panel works on: the window makes them and fills
    // this once.
    struct View {
        toolkit::Control& Grupo;   // the footer's group box, which holds the promotion strip
        toolkit::Control& Label8;  // "Atualizando o Código: " while a copy's quantities go in
    };

    // Creates the panel's controls in `area` of Grupo (the footer's promotion strip) and binds
    // their handlers.
    PromotionPanel(pricing::CalculationSheet& sheet, const View& view, data::Database& database,
                   const toolkit::Rect& area, toolkit::StatusLine& status);

    const TableControls& table(PromotionTable t) const {
        return tables_[static_cast<std::size_t>(t)];
    }

    // With the footer: the code labels empty, the prices and quantities 0, the boxes cleared
    // (without writing).
    void ClearPromotionStrip();

    // Clears every box (with the write guard on, each takes its copy out of Tabela), then greys
    // the whole panel. A failed take-out does not stop the others; the first error goes on to
    // the caller once all are done.
    void DisablePromotionPanel();
    // Clears the write guard and enables the panel: the tables the family has a copy for (as the
    // last fill found them); cb80000 keeps its state.
    void EnablePromotionPanel();
    // Shows the family of the product on the sheet (lblCodigo): one read of the family's rows and
    // one lookup in Tabela per promotional copy. Writes nothing. Codes below 5 000 000 give the
    // footer's stock label Label15. A table the family has no copy for is greyed: nothing can be
    // ticked or typed there.
    void FillPromotionPanel();
    // Whether Tabela holds the code in one of the five promotions ("INDICAR", "NULO" and empty
    // rows do not count). One statement on the database's innerReadQuery, in the reads'
    // read-only transaction (no transaction of its own), so that a read of readQuery may stay
    // open around it.
    bool IsInPromotionTable(int code);

    // The check boxes.
    void cb50000Click(toolkit::Control&) { CheckBoxClick(PromotionTable::T50000); }
    void cb60000Click(toolkit::Control&) { CheckBoxClick(PromotionTable::T60000); }
    void cb70000Click(toolkit::Control&) { CheckBoxClick(PromotionTable::T70000); }
    void cb80000Click(toolkit::Control&) { CheckBoxClick(PromotionTable::T80000); }
    void cb90000Click(toolkit::Control&) { CheckBoxClick(PromotionTable::T90000); }
    // Mouse-down on any of the five boxes: the click that follows is the clerk's.
    void cbMouseDown(toolkit::Control&) { state_.ProductLoaded = true; }
    // A code label (or a copy of it in the footer): puts the copy's code into eCodigo and focuses
    // it, so that Enter loads the copy.
    void Label84Click(toolkit::Control&) { CodeLabelClick(PromotionTable::T50000); }
    void Label90Click(toolkit::Control&) { CodeLabelClick(PromotionTable::T60000); }
    void Label106Click(toolkit::Control&) { CodeLabelClick(PromotionTable::T70000); }
    void Label118Click(toolkit::Control&) { CodeLabelClick(PromotionTable::T80000); }
    void Label121Click(toolkit::Control&) { CodeLabelClick(PromotionTable::T90000); }
    // Leaving the last quantity box of a table writes the copy's four quantities, whether or not
    // the copy is in the promotion. A code label or a quantity that is no number raises a
    // conversion error, and nothing is written.
    void eQde503Exit(toolkit::Control&);
    void eQde60Exit(toolkit::Control&);
    void eQde704Exit(toolkit::Control&);
    void eQde80Exit(toolkit::Control&);

    // The four sale quantities of a product row: a plain update away from the head store, the
    // head store's procedure produtos_atualiza_quant on its database. Label8 shows the code while
    // it runs.
    void SavePromotionQuantities(int code, int q1, int q2, int q3, int q4);

    // The save's promotion row of a copy (prices 1 to 4 and the quantities of the table write),
    // with the class, name and Filo of the product on the sheet and the family's code; run on the
    // save's transaction, which must be active.
    void UpsertPromotionRow(data::Transaction& transaction, const TableWrite& write);

  private:
    void createControls(toolkit::Control& parent, const toolkit::Rect& area);
    void CheckBoxClick(PromotionTable t);
    void CodeLabelClick(PromotionTable t);
    // Puts the copy of the table's code label in; false when there is no such product row.
    bool PutIn(PromotionTable t, int code);
    // Takes the copy of the table's code label out (60 000: with the 80 000 copy); a label that
    // holds no number takes nothing out. Returns whether the 80 000 copy went with it.
    bool TakeOut(PromotionTable t);
    // Sets a box without writing: the write guard is off while its handler runs.
    void setCheckedQuietly(toolkit::Control& box, bool on);
    void setBoxesEnabled(PromotionTable t, bool on);
    void quantityEnter(toolkit::Control& box);
    void status(const std::string& text) { status_.ShowStatus(text); }

    pricing::CalculationSheet& sheet_;
    pricing::WindowState& state_;
    toolkit::Form& form_;
    View view_;
    data::Database& database_;
    toolkit::StatusLine& status_;
    // The panel is enabled (the family enters the promotions).
    bool live_ = false;
    // Per table: the last fill found a copy (the strip's clear forgets them).
    std::array<bool, 5> hasCopy_{};
    // The stock label of the strip, looked up once it is there.
    toolkit::NamedControl label15_{form_, "Label15"};
    std::array<TableControls, kPromotionTables.size()> tables_;
};

}  // namespace pravec::saving
