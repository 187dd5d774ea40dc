/*
 * Builds the two product windows, a history with a chart above a grid and a store comparison with
 * a grid alone, and formats what they show. Each window takes over its vector of rows, and a
 * nested Source answers the grid cell by cell from that vector, choosing the text by field name.
 * The names given to addColumn are therefore the keys that cellText tests. The chart instead gets
 * its points in one go in the constructor. The grid is given a plain pointer to the source, which
 * the destructors clear before the members go.
 */
#include "history/history_windows.h"

#include <chrono>

#include "pricing/sheet.h"
#include "toolkit/chart.h"

namespace pravec::history {

namespace {

using toolkit::Alignment;
using toolkit::Control;
using toolkit::ControlKind;

// The shade of a store without figures.
constexpr toolkit::Color kUnreachable = 0xFFE0C0;

// Titles and field names pair up by index, in the order of the prices array, so a change to one
// has to be made in both.
const char* const kPriceTitles[6] = {"À Vista",       "30 dias",  "30/60 dias",
                                     "30/60/90 dias", "Balcão I", "Balcão II"};
const char* const kPriceFields[6] = {"Preco1", "Preco2", "Preco3", "Preco4", "Preco5", "Preco6"};

std::string money(double v) {
    return pricing::formatNumber(v, 2, true);
}

// The price column of a field ("Preco1" ... "Preco6"), or -1.
int priceIndex(const std::string& field) {
    // "Preco4" ends in '4', and '4' - '1' gives index 3. Names of this shape have to end in 1 to
    // 6, because the result goes straight into the six prices.
    return field.size() == 6 && field.starts_with("Preco") ? field.back() - '1' : -1;
}

// Counts from 1970-01-01 with the clock time taken as it stands, without a time zone: 02/01/1970
// 00:00:01 gives 86,401,000.
std::int64_t millisecondsOf(const platform::DateTime& t) {
    using namespace std::chrono;
    const sys_days day =
        year_month_day{year{t.date.year}, month{static_cast<unsigned>(t.date.month)},
                       std::chrono::day{static_cast<unsigned>(t.date.day)}};
    const auto moment = day + hours{t.hour} + minutes{t.minute} + seconds{t.second};
    return duration_cast<milliseconds>(moment.time_since_epoch()).count();
}

Control& button(toolkit::Form& f, const char* name, const char* caption, toolkit::Rect r) {
    Control& b = f.add(name, ControlKind::Button);
    b.setCaption(caption);
    b.setGeometry(r);
    return b;
}

Control& header(toolkit::Form& f, const std::string& text, toolkit::Rect r) {
    Control& h = f.add("lblProduto", ControlKind::Label);
    h.setGeometry(r);
    h.setFont({12, true, toolkit::kBlue});
    h.setCaption(text);
    return h;
}

}  // namespace

std::string PointLabel(const Calculation& c) {
    return (c.when ? platform::formatDateTime(*c.when) : std::string("sem data")) + " " + c.user +
           ": à vista " + money(c.prices[0]) + ", custo " +
           pricing::formatNumber(c.exitCost, 4, true) + ", lucro " + money(c.margin) + " % (" +
           Origin(c) + ")";
}

// Refers to the window's calculations_ instead of copying them, so the vector must outlive the
// source and keep its rows while the grid is attached.
class HistoryWindow::Source : public toolkit::GridSource {
  public:
    explicit Source(const std::vector<Calculation>& rows) : rows_(rows) {}
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    std::string cellText(int row, const std::string& field) const override {
        const Calculation& c = rows_[static_cast<std::size_t>(row)];
        if (const int i = priceIndex(field); i >= 0)
            return money(c.prices[static_cast<std::size_t>(i)]);
        if (field == "DataHora")
            return c.when ? platform::formatDateTime(*c.when) : std::string();
        if (field == "Usuario")
            return c.user;
        if (field == "CustoSaida")
            return pricing::formatNumber(c.exitCost, 4, true);
        if (field == "Lucro")
            return money(c.margin);
        return Origin(c);
    }
    void storeRow(int, const Edits&) override {}

  private:
    const std::vector<Calculation>& rows_;
};

// Members are initialised in the order the class declares them, so calculations_ is filled before
// source_ binds to it. The body has to use calculations_, since the parameter has been moved from.
HistoryWindow::HistoryWindow(toolkit::Application& app, std::string product,
                             std::vector<Calculation> calculations)
    : calculations_(std::move(calculations)),
      form_(std::make_unique<toolkit::Form>(app, "FrmHistorico")),
      source_(std::make_unique<Source>(calculations_)) {
    toolkit::Form& f = *form_;
    f.setCaption("Histórico de Cálculos");
    f.setGeometry({0, 0, 1180, 700});
    f.setDialogFrame(true);
    header(f,
           product + " - " + std::to_string(calculations_.size()) +
               (calculations_.size() == 1 ? " cálculo" : " cálculos"),
           {10, 8, 1160, 20});

    // The chart runs from the oldest calculation with a moment to the newest.
    toolkit::ChartData data{"R$", "Lucro %", {}, {}, {}};
    data.lines = {{"À vista", 0x1F5FBF, false, {}},
                  {"Custo de saída", 0xC0392B, false, {}},
                  {"Lucro %", 0x2E8B57, true, {}}};
    // The rows come newest first, so walking them backwards gives ascending moments. Moments,
    // labels and the three value lists grow together, which keeps index i on one calculation
    // throughout. Rows dated 10/12, 05/12 and undated give two points, 05/12 and then 10/12.
    for (auto c = calculations_.rbegin(); c != calculations_.rend(); ++c) {
        // Without a moment there is no place on the time axis; the grid still lists the row, with
        // an empty date.
        if (!c->when)
            continue;
        data.moments.push_back(millisecondsOf(*c->when));
        data.labels.push_back(PointLabel(*c));
        data.lines[0].values.push_back(c->prices[0]);
        data.lines[1].values.push_back(c->exitCost);
        data.lines[2].values.push_back(c->margin);
    }
    chart_ = &f.add("grHistorico", ControlKind::Chart);
    chart_->setGeometry({10, 34, 1160, 300});
    chart_->setChart(std::move(data));

    grid_ = &f.add("DBGrid1", ControlKind::Grid);
    grid_->setGeometry({10, 342, 1160, 310});
    grid_->setReadOnly(true);
    toolkit::Grid& g = grid();
    g.addColumn({"DataHora", "Data e hora", true, true, Alignment::Left, 140});
    g.addColumn({"Usuario", "Usuário", true, true, Alignment::Left, 100});
    g.addColumn({"CustoSaida", "Custo Saída", true, true, Alignment::Right, 96});
    for (std::size_t i = 0; i < 6; ++i)
        g.addColumn({kPriceFields[i], kPriceTitles[i], true, true, Alignment::Right, 90});
    g.addColumn({"Lucro", "Lucro %", true, true, Alignment::Right, 70});
    g.addColumn({"Origem", "Origem", true, true, Alignment::Left, 200});
    g.setSource(source_.get());

    button(f, "btFechar", "Fechar", {1065, 662, 105, 28}).onClick = [this](Control&) {
        form_->close();
    };
}

// source_ is declared after form_ and so is destroyed first; clearing the pointer keeps the grid
// from reaching a dead source while the form goes down.
HistoryWindow::~HistoryWindow() {
    grid().setSource(nullptr);
}

toolkit::Grid& HistoryWindow::grid() const {
    return grid_->grid();
}

class StoresWindow::Source : public toolkit::GridSource {
  public:
    explicit Source(const std::vector<StoreFigures>& rows) : rows_(rows) {}
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    std::string cellText(int row, const std::string& field) const override {
        const StoreFigures& s = rows_[static_cast<std::size_t>(row)];
        if (field == "Loja")
            return s.store;
        // The store's name is answered above this test, so a failed store still shows which one it
        // is. Its other cells stay empty instead of showing numbers that could pass for prices,
        // and Situacao carries the error.
        if (!s.ok())
            return field == "Situacao" ? s.error : std::string();
        if (const int i = priceIndex(field); i >= 0)
            return money(s.prices[static_cast<std::size_t>(i)]);
        if (field == "CustoSaida")
            return money(s.exitCost);
        if (field == "Lucro")
            return money(s.margin);
        if (field == "UltimoCalculo")
            return s.lastCalculation ? platform::formatDateTime(*s.lastCalculation) : "nunca";
        if (field == "Usuario")
            return s.lastUser;
        if (field == "Estoque")
            return std::to_string(s.stock);
        // Situacao of a store with figures falls through to here and stays empty.
        return {};
    }
    void storeRow(int, const Edits&) override {}
    // Goes by the same ok() test as cellText, so the shading and the error text appear together.
    std::optional<toolkit::Color> rowColor(int row) const override {
        if (!rows_[static_cast<std::size_t>(row)].ok())
            return kUnreachable;
        return std::nullopt;
    }

  private:
    const std::vector<StoreFigures>& rows_;
};

StoresWindow::StoresWindow(toolkit::Application& app, std::string product,
                           std::vector<StoreFigures> stores)
    : stores_(std::move(stores)),
      form_(std::make_unique<toolkit::Form>(app, "FrmLojas")),
      source_(std::make_unique<Source>(stores_)) {
    toolkit::Form& f = *form_;
    f.setCaption("Comparar Lojas");
    f.setGeometry({0, 0, 1240, 380});
    f.setDialogFrame(true);
    header(f, product, {10, 8, 1220, 20});
    grid_ = &f.add("DBGrid1", ControlKind::Grid);
    grid_->setGeometry({10, 34, 1220, 300});
    grid_->setReadOnly(true);
    toolkit::Grid& g = grid();
    g.addColumn({"Loja", "Loja", true, true, Alignment::Left, 80});
    for (std::size_t i = 0; i < 6; ++i)
        g.addColumn({kPriceFields[i], kPriceTitles[i], true, true, Alignment::Right, 84});
    g.addColumn({"CustoSaida", "Custo Saída", true, true, Alignment::Right, 84});
    g.addColumn({"Lucro", "Lucro %", true, true, Alignment::Right, 64});
    g.addColumn({"UltimoCalculo", "Último cálculo", true, true, Alignment::Left, 136});
    g.addColumn({"Usuario", "Usuário", true, true, Alignment::Left, 84});
    g.addColumn({"Estoque", "Estoque", true, true, Alignment::Right, 60});
    g.addColumn({"Situacao", "Situação", true, true, Alignment::Left, 200});
    g.setSource(source_.get());
    button(f, "btFechar", "Fechar", {1125, 344, 105, 28}).onClick = [this](Control&) {
        form_->close();
    };
}

// The same order of destruction as in HistoryWindow calls for the same detaching.
StoresWindow::~StoresWindow() {
    grid().setSource(nullptr);
}

toolkit::Grid& StoresWindow::grid() const {
    return grid_->grid();
}

}  // namespace pravec::history
