#pragma once
// Loading a product into the calculation sheet. The clerk chooses a store in eLojas, types a code
// into eCodigo and presses Enter; Enter moves the focus to eData, and entering eData loads the
// product: the user who last calculated it, the head store's prices and margin, the product row
// with its reference product (the row whose code is the typed row's Codigo_Referencia: for a
// normal product, itself), the origin notice, the last calculation record, the footer, the
// promotion panel, and finally the store's pipeline. The batch run goes the same road by moving
// the focus through eCodigo into eData; while it checks a row before the row's writes
// (WindowState::OrigemLote), the origin the row will give the family stands in for the stored one.
//
// The typed code's own row gives the prices; its reference product gives the name, classes, tax
// data, the flags and the calculation record. Everything is read from the database the main
// connection is on, apart from the head store's prices, for which the connection visits the head
// store (and returns, unless the chosen store is the head store itself).
//
// Cost: one statement each for the last calculating user, the head store's prices, the product
// row, the calculation record and the promotion panel's family, and one per promotional copy of
// the family (the panel's check of Tabela), all in the reads' read-only transaction of the
// database they run on (Database::read); with the footer shown, the footer's statements as well.
// Nothing starts a read-write transaction. At another store than the head store the visit parks
// the store's attachment and takes it up again (no new attachment), and the read-only transaction
// starts once on the head store and once more on the store after the return. Above the same
// statements run back to back (bench_load's floor) a load costs the window's work: filling the
// sheet's controls and the pipeline's recalculation, which formats and reads back every figure of
// the sheet (a third to a half of the floor).
//
// A database error stops the load where it happened and goes to the window's error handler: the
// sheet stays partly filled and ProductLoaded false, so nothing writes from a half-loaded sheet.

#include <cstddef>
#include <string>

#include "data/database.h"
#include "pricing/sheet.h"
#include "pricing/window_state.h"
#include "toolkit/control.h"
#include "toolkit/status_line.h"

namespace pravec::product {

class ProductLoader {
  public:
    // What a load asks of the other modules of the window, which the window connects.
    class LoadSteps {
      public:
        virtual void ClearFooter() = 0;
        // The footer of the store whose radio button is checked.
        virtual void FillStoreFooter() = 0;
        virtual void DisablePromotionPanel() = 0;
        virtual void EnablePromotionPanel() = 0;
        // The promotion strip of the footer and the stock label Label15.
        virtual void FillPromotionPanel() = 0;
        // The restricted-promotion check of the rights, after the save buttons are set.
        virtual void CheckRestrictedPromotions() = 0;
        // The load is over: the sheet shows the product.
        virtual void ProductLoaded() = 0;

      protected:
        ~LoadSteps() = default;
    };

    // The main window's own controls that a load works on: the window makes them and fills this
    // once (a test may make them on a form of its own, without the window).
    struct View {
        toolkit::Control& Panel1;        // the status line
        toolkit::Control& Grupo;         // the footer's group box
        toolkit::Control& panCompras;    // the purchases panel "Rodapé Geral", closed by a load
        toolkit::Control& Button7;       // the button that opens it
        toolkit::Control& eRodape;       // "Exibir rodapé": whether a load fills the footer
        toolkit::Control& panEmbalagem;  // the packaging panel
        toolkit::Control& Label57;       // "Último Cálculo: " the user and when
        toolkit::Control& Label30;       // "NOVO CÁLCULO", "CÁLCULO EM LOTE" of the record
        toolkit::Control& Label61;       // cleared with the sheet
        toolkit::Control& Label1;        // cleared with the sheet
    };

    // Binds the handlers of eCodigo, eData's enter and the clicks of lblCodigo and lblProduto.
    ProductLoader(pricing::CalculationSheet& sheet, const View& view, data::Database& database,
                  toolkit::StatusLine& status, LoadSteps& steps);

    void eCodigoEnter(toolkit::Control& sender);
    void eCodigoKeyPress(toolkit::Control& sender, char32_t& key);
    void eCodigoExit(toolkit::Control& sender);
    // Puts the reference code into eCodigo, selected, so that Enter loads the reference product.
    void lblCodigoClick(toolkit::Control& sender);

    // The whole load (entering eData).
    void LoadProduct();
    // Label57: who calculated the product last, and when.
    void ShowLastCalculationUser();
    // The head store's prices and its last margin for the typed code.
    void ReadHeadStorePrices();
    // The product row and its reference product; false when the code does not exist.
    bool ReadProductRow();
    // The last saved calculation of the reference product.
    void ReadCalculationRecord();

    // The statements this module has run since it was made.
    std::size_t statementCount() const { return statements_; }

  private:
    data::Query& read(std::string sql);
    void status(const std::string& text) { status_.ShowStatus(text); }

    pricing::CalculationSheet& sheet_;
    pricing::WindowState& state_;
    toolkit::Form& form_;
    View view_;
    data::Database& database_;
    toolkit::StatusLine& status_;
    LoadSteps& steps_;
    std::size_t statements_ = 0;
};

}  // namespace pravec::product
