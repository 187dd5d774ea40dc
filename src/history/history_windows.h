#pragma once
// The windows of a product beyond its sheet, each a form of its own shown over the main window:
//
// "Histórico de Cálculos": every calculation of the product at the store, newest first (date and
// time, user, exit cost, the six prices, the margin, batch or clerk), under a chart of the cash
// price and the exit cost over time with the margin on a second axis; the pointer on a point
// names its calculation.
//
// "Comparar Lojas": the thirteen stores side by side (StoreComparison), a store without figures
// shaded with its reason.
//
// Both show what they are given; the grids read it row by row as they paint (a history of
// thousands of calculations costs what is on screen), the chart takes one point per calculation.

#include <memory>
#include <string>
#include <vector>

#include "history/price_history.h"
#include "history/store_comparison.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/grid.h"

namespace pravec::history {

class HistoryWindow {
  public:
    // `product` names the product and the store in the header ("1000001 PNEU ... - VORTA").
    HistoryWindow(toolkit::Application& app, std::string product,
                  std::vector<Calculation> calculations);
    ~HistoryWindow();
    HistoryWindow(const HistoryWindow&) = delete;
    HistoryWindow& operator=(const HistoryWindow&) = delete;

    toolkit::Form& form() const { return *form_; }
    toolkit::Grid& grid() const;
    const toolkit::Control& chart() const { return *chart_; }
    const std::vector<Calculation>& calculations() const { return calculations_; }

  private:
    class Source;
    std::vector<Calculation> calculations_;
    std::unique_ptr<toolkit::Form> form_;
    std::unique_ptr<Source> source_;
    toolkit::Control* grid_ = nullptr;
    toolkit::Control* chart_ = nullptr;
};

class StoresWindow {
  public:
    StoresWindow(toolkit::Application& app, std::string product, std::vector<StoreFigures> stores);
    ~StoresWindow();
    StoresWindow(const StoresWindow&) = delete;
    StoresWindow& operator=(const StoresWindow&) = delete;

    toolkit::Form& form() const { return *form_; }
    toolkit::Grid& grid() const;
    const std::vector<StoreFigures>& stores() const { return stores_; }

  private:
    class Source;
    std::vector<StoreFigures> stores_;
    std::unique_ptr<toolkit::Form> form_;
    std::unique_ptr<Source> source_;
    toolkit::Control* grid_ = nullptr;
};

// The label of a calculation where the pointer rests on the chart: "05/12/2026 10:35:17 DEMO:
// à vista 839,90, custo 773,9972, lucro 7,85 % (Lote CalcTemp.xml)".
std::string PointLabel(const Calculation& calculation);

}  // namespace pravec::history
