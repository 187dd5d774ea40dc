#pragma once
// The main window's commands beyond the sheet: "Histórico (F8)", the calculations of the product
// on the sheet at its store (HistoryWindow), and "Comparar Lojas (F9)", the product at every
// store side by side (StoreComparison, StoresWindow). The module makes its two buttons on the
// window's form, beside the save commands; the window gives it the controls it reads and sends it
// the two keys.
//
// Cost: "Histórico" is one statement (ReadPriceHistory) and the window's making: one chart point
// per calculation, the grid reading only the rows on screen. "Comparar Lojas" is what
// StoreComparison says.

#include <functional>

#include "data/database.h"
#include "history/history_windows.h"
#include "history/store_comparison.h"
#include "pricing/sheet.h"
#include "pricing/window_state.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

namespace pravec::history {

class HistoryCommands {
  public:
    struct View {
        toolkit::Form& form;
        pricing::CalculationSheet& sheet;
    };

    HistoryCommands(toolkit::Application& app, data::Database& database,
                    pricing::WindowState& state, View view, StoreComparison& comparison);

    void btHistoricoClick();
    void btLojasClick();

    // Told of each window just before it is shown (tests, screenshots).
    std::function<void(HistoryWindow&)> HistoryShown;
    std::function<void(StoresWindow&)> StoresShown;

  private:
    // "1000001 PNEU 90/90-18 ... - VORTA".
    std::string productHeader() const;

    toolkit::Application& app_;
    data::Database& database_;
    pricing::WindowState& state_;
    View view_;
    StoreComparison& comparison_;
};

}  // namespace pravec::history
