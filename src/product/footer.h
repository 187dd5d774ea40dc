#pragma once
// The information footer below the calculation sheet (the group box Grupo) and the purchases
// panel panCompras ("Rodapé Geral").
//
// The footer shows, for the loaded product family and one store's database at a time: the sales
// grid (quantities of the last 30, 90 and 366 days by family column, the cash quantities "À
// VISTA", the totals, the sales and margin values and the margin percentage; the transfers
// between stores), the arrival block (the last arrival, the stock before it, the current stock,
// the supplier, and the two arrivals before it), and the promotion strip, which belongs to the
// promotion panel. The store is chosen with a row of radio buttons; "TOTAL GERAL" adds the
// thirteen stores' figures together. The purchases panel lays the footers of five stores side by
// side for comparison.
//
// Every figure is an exact decimal sum of what the statements return, kept beside its cell and
// rounded only to be shown ("#,###,##0" for quantities, "#,###,##0.00" for values): the totals,
// "TOTAL GERAL" over the stores and the percentages come from the exact sums, never from
// figures rounded on the way (a quantity of 0,5 counts as a half, not as a whole unit).
//
// Cost: a footer is three statements on the store's database (sales of the last 366 days grouped
// by day, code, order type and payment; the last arrival; the three latest purchases: the reads
// of product/footer_reads.h), each in the reads' read-only transaction, plus the promotion
// panel's own. Choosing the store the connection
// is on costs no move of the connection; another store costs a move there and back (an attachment
// the first time, a parked one after). "TOTAL GERAL" moves through the thirteen stores (thirteen
// sales statements) and reads the arrivals and the strip where the connection started. "Rodapé
// Geral" reads ten stores one after another; Esc from it reads the footer of the store it started
// from again (or only the strip, when no store button was checked).
//
// Whatever happens, the connection ends on the database it was on when the fill started: a read
// that fails at another store must not leave later saves writing into that store. The error goes
// on to the window's handler afterwards.
//
// The grid's cells are found by name once, when the footer makes them, and their sums kept in a
// table beside them: a sales row adds into the table, and each cell's caption is written once
// per statement, after its last row (no lookup and no text per row).

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "data/database.h"
#include "pricing/decimal.h"
#include "pricing/sheet.h"
#include "pricing/window_state.h"
#include "toolkit/control.h"
#include "toolkit/status_line.h"

namespace pravec::product {

// What the promotion strip shows, as the purchases panel copies it: the codes of the copies in
// the tables 50 000 to 90 000 (the captions of Label84, Label90, Label106, Label118, Label121) and
// the fifteen values in the order eVlr50, eQde501, eQde502, eQde503, eVlr60, eVlr602, eQde60,
// eVlr70, eQde701, eQde702, eQde703, eQde704, eVlr80, eQde80, eVlr90.
struct PromotionStripTexts {
    std::array<std::string, 5> codes;
    std::array<std::string, 15> values;
};

class Footer {
  public:
    // The promotion strip in Grupo, which the promotion panel makes and fills
    // (saving/promotions.h); the footer clears, fills and copies it with its own cells.
    class PromotionStrip {
      public:
        // The strip and the stock label Label15, read from the reference product's family on
        // the database the connection is on.
        virtual void Fill() = 0;
        // The strip's values to 0, its five check boxes unchecked, its code labels empty.
        virtual void Clear() = 0;
        // What the strip shows.
        virtual PromotionStripTexts Shown() const = 0;

      protected:
        ~PromotionStrip() = default;
    };

    // Where the promotion panel puts the strip's controls: this rectangle of Grupo (whose
    // controls the footer makes in the constructor) is left free for them.
    static constexpr toolkit::Rect kPromotionStripArea{12, 136, 1236, 90};

    // The main window's own controls that the footer works on: the window makes them and fills
    // this once (a test may make them on a form of its own, without the window).
    struct View {
        toolkit::Control& Panel1;      // the status line
        toolkit::Control& Grupo;       // the footer's group box
        toolkit::Control& panCompras;  // the purchases panel "Rodapé Geral"
        toolkit::Control& Button7;     // the button that opens it
    };

    // Makes the footer's controls in Grupo and the rows of panCompras, and binds the store
    // buttons' mouse-up, the click of Grupo and of Button7. Without a strip (null) the purchases
    // panel's strip cells stay blank.
    Footer(pricing::CalculationSheet& sheet, const View& view, data::Database& database,
           PromotionStrip* strip, toolkit::StatusLine& status);

    // Empties the arrival block and sets every cell of the grid to "0", and clears the strip.
    void ClearFooter();
    // Reads the footer from the database of the checked store button ("TOTAL GERAL": the sum of
    // the thirteen stores); with none checked, from the database the connection is on.
    void FillStoreFooter();
    // Reads the footer from the database the connection is on; nothing unless eCodigo holds a
    // positive integer. The product is the reference code of lblCodigo's caption.
    void FillFooter();
    // Recomputes the three percentages of the grid.
    void GrupoClick();
    // "Rodapé Geral": the purchases panel filled with the footers of the stores. While it covers
    // the window no control has the focus, so that none under it shows its focus frame.
    void Button7Click();
    // "Esc volta ao cálculo": hides the purchases panel and puts the window back as it was
    // before "Rodapé Geral": the store button checked then and its footer, read again (the
    // panel's reads left the last of its stores in the footer and in the promotion strip; without
    // a store button, the strip and the stock only, as the load reads them), the entry date (each
    // store's last arrival went into it), and the focus where it was. False, and nothing done,
    // while the panel is not shown.
    bool CloseGeneralFooter();

    // The five stores of the purchases panel, in its order.
    static constexpr std::array<std::string_view, 5> kPanelStores{"VORTA", "LUNDRÁ", "TIRSOL",
                                                                  "FERNOG", "SOLMI"};
    // The name of a cell of a store's row in the purchases panel: the row's copy of the footer
    // control `footerCell` (for example "Label45"), or of the strip's value `index` (0 … 14) or
    // code `index` (0 … 4).
    static std::string panelCell(std::string_view store, std::string_view footerCell);
    static std::string panelStripValue(std::string_view store, std::size_t index);
    static std::string panelStripCode(std::string_view store, std::size_t index);

    // The statements this module has run since it was made.
    std::size_t statementCount() const { return statements_; }

  private:
    void createFooterControls();
    void createPanelRows();
    void fillStrip() const {
        if (strip_ != nullptr)
            strip_->Fill();
    }
    void status(const std::string& text) const { status_.ShowStatus(text); }
    // The reads' query in its active read-only transaction, for one statement.
    data::Query& reads();
    // Points the connection at `name` unless it is there already.
    void moveTo(const std::string& name);
    int referenceCode() const;
    void readSales(int reference);
    void readArrivals(int reference);
    void copyIntoPanel(std::string_view store);
    void clearPanel();
    void setPercentages(const char* zero, bool bothNonZero);
    toolkit::Control* checkedStoreButton() const;
    toolkit::Control& label(std::string_view name) const { return form_.control(name); }
    // The cells of the sales grid (row by row, ten columns each) and of the transfer row after
    // them, by slot.
    static constexpr std::size_t kGridSlots = 3 * 10 + 7;
    // Adds `value` to the exact sum of the cell in `slot`.
    void add(std::size_t slot, double value) {
        sums_[slot] = sums_[slot] + pricing::Decimal::fromDouble(value);
        added_[slot] = true;
    }
    // Shows the sums of the cells added to since the last call, rounded as each cell shows its
    // figure.
    void showAdded();
    // The margin over the sales of a day row, in percent; 0 without sales.
    double percentOf(std::size_t row) const;

    pricing::CalculationSheet& sheet_;
    pricing::WindowState& state_;
    toolkit::Form& form_;
    data::Database& database_;
    View view_;
    PromotionStrip* strip_;
    toolkit::StatusLine& status_;
    toolkit::Control* cTotal_ = nullptr;
    std::size_t statements_ = 0;
    // Each grid cell's control and its exact sum since the footer was last cleared; whether it
    // was added to since its caption was last written.
    std::array<toolkit::Control*, kGridSlots> cells_{};
    std::array<pricing::Decimal, kGridSlots> sums_{};
    std::array<bool, kGridSlots> added_{};
    // The arrival block's labels (kArrivalBlock), found once.
    std::array<toolkit::Control*, 9> arrivalBlock_{};
    // What "Rodapé Geral" found, for the way back.
    toolkit::Control* storeBeforePanel_ = nullptr;
    toolkit::Control* focusBeforePanel_ = nullptr;
    std::string entryDateBeforePanel_;
};

}  // namespace pravec::product
