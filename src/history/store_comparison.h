#pragma once
// "Comparar Lojas": the product on the sheet at each of the thirteen stores, side by side: the
// product row's current prices at that store, its exit cost and margin as that store's pipeline
// computes them on the sheet from the store's own purchase data and calculation record, its last
// calculation (when, who) and its stock. A store whose figures cannot be had (its database cannot
// be reached, the product is not there) says why on its line; the others are shown.
//
// The figures are the sheet's own: each store is chosen in eLojas and the product loaded as a
// clerk would, so they are what that store's sheet shows. The dialogs a load shows (the origin
// notice, "Código não encontrado") are kept from the clerk meanwhile; an error among them is the
// store's reason. Afterwards the store and the product the clerk had are chosen and loaded again.
//
// Cost: per store, one move of the connection (Database::pointAt: a parked attachment is taken
// up, a store's database not parked is attached anew; the connection parks a few, so of the
// thirteen most are attached again at each comparison), one statement for the stock and the last
// calculation, and a product load (see ProductLoader: its statements and the head store's visit,
// which stays parked); then the move back and the load of the clerk's store. Everything reads in
// read-only transactions; nothing is written.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/database.h"
#include "platform/clock.h"
#include "pricing/sheet.h"
#include "pricing/window_state.h"
#include "toolkit/application.h"
#include "toolkit/control.h"
#include "toolkit/status_line.h"

namespace pravec::history {

// The read of StoreComparison at each store: the product's stock and its last calculation's user
// and moment.
inline constexpr const char* kStockAndLastCalculationSql =
    "select p.Estoque_Atual, (select first 1 l.usuario from log_calculo l where l.codigo = "
    "p.Codigo order by l.codigo desc, l.data_hora desc, l.id desc) as usuario, (select first 1 "
    "l.data_hora from log_calculo l where l.codigo = p.Codigo order by l.codigo desc, "
    "l.data_hora desc, l.id desc) as data_hora from Produtos p where p.Codigo = :Codigo";

struct StoreFigures {
    std::string store;
    // cash, 30 days, 30/60 days, 30/60/90 days, counter I, counter II
    std::array<double, 6> prices{};
    double exitCost = 0;
    double margin = 0;
    std::optional<platform::DateTime> lastCalculation;
    std::string lastUser;
    int stock = 0;
    std::string error;  // why the store has no figures; empty when it has them

    bool ok() const { return error.empty(); }
};

class StoreComparison {
  public:
    // The window's controls the comparison works through.
    struct View {
        pricing::CalculationSheet& sheet;
        toolkit::Control& eLojas;
        toolkit::Control& eCodigo;
        toolkit::Control& eData;
    };
    StoreComparison(toolkit::Application& app, data::Database& database,
                    pricing::WindowState& state, View view, toolkit::StatusLine& status);

    // The thirteen stores in the chooser's order for the product on the sheet; empty, with the
    // clerk told so, when no product is on it.
    std::vector<StoreFigures> CompararLojas();

  private:
    StoreFigures figuresAt(const std::string& store, int code);
    // Chooses the store in eLojas as a click on it does: true when the sheet is on it then.
    bool chooseStore(const std::string& store);
    // Types the code and moves on to eData, which loads the product.
    void loadCode(int code);

    toolkit::Application& app_;
    data::Database& database_;
    pricing::WindowState& state_;
    View view_;
    toolkit::StatusLine& status_;
};

}  // namespace pravec::history
