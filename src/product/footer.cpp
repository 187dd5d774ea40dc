/*
 * Builds the labels of the footer and of the "Rodapé Geral" panel in code and fills them from the
 * database. The figures are kept as exact sums in sums_, one per grid slot, and the captions in
 * cells_ are written from them. A store button leads to FillStoreFooter, which clears, moves the
 * connection to that store, lets FillFooter read and moves back; "TOTAL GERAL" repeats readSales
 * over the stores without clearing in between. Button7Click sends a list of stores down the same
 * path, and FillFooter copies each panel store's result while the panel is visible.
 * CloseGeneralFooter then restores what stood before.
 */
#include "product/footer.h"

#include <tuple>

#include "data/stores.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "pricing/decimal.h"
#include "pricing/utils.h"
#include "product/footer_reads.h"
#include "toolkit/application.h"

namespace pravec::product {

using toolkit::Control;
using toolkit::ControlKind;

namespace {

// The columns of the sales grid: the five family columns, "À VISTA", "Total", the sales and
// margin values and the percentage.
constexpr std::size_t kFamilies = 5;
// The families take the indices 0 to 4, so a result of familyOf serves directly as a column. A
// cash sale counts here as well as in its family, which is why the totals stop before this column.
constexpr std::size_t kCash = 5;
constexpr std::size_t kTotal = 6;
constexpr std::size_t kSales = 7;
constexpr std::size_t kMargin = 8;
constexpr std::size_t kPercent = 9;
constexpr std::size_t kColumns = 10;

// The order of `cells` is the order of the columns: name i of row r becomes slot daySlot(r, i),
// and the same name is reused for the matching cell of each panel row.
struct DayRow {
    int days;
    const char* caption;
    std::array<const char*, kColumns> cells;
};

// The day rows are cumulative: a sale counts in every row whose limit its age does not exceed.
constexpr std::array<DayRow, 3> kDayRows{{
    {30,
     "30 dias",
     {"Label32", "Label33", "Label34", "Label35", "Label36", "Label37", "Label53", "Label45",
      "Label49", "Label55"}},
    {90,
     "90 dias",
     {"Label73", "Label74", "Label75", "Label77", "Label78", "Label80", "Label83", "Label46",
      "Label50", "Label54"}},
    {366,
     "366 dias",
     {"Label28", "Label38", "Label39", "Label40", "Label41", "Label42", "Label43", "Label47",
      "Label51", "Label52"}},
}};

// The transfer row: the five families, "À VISTA" (never added to) and the total.
constexpr std::array<const char*, 7> kTransferRow{"Label4",  "Label5",  "Label10", "Label16",
                                                  "Label18", "Label20", "Label24"};

constexpr std::array<const char*, kColumns> kColumnHeaders{
    "Normal", "50 000", "60 000", "70 000", "80 000", "À VISTA", "Total", "Vendas", "Lucro", "%"};
constexpr std::array<int, kColumns> kColumnWidths{62, 62, 62, 62, 62, 62, 62, 92, 92, 52};

// The arrival block's columns: captions, dates, quantities, the stocks' captions and values.
constexpr std::array<int, 5> kArrivalColumns{820, 920, 1004, 1072, 1184};
// Paired by index with kArrivalColumns; the last column ends at 1184 + 50 = 1234, within the panel
// boxes' width of 1250.
constexpr std::array<int, 5> kArrivalWidths{100, 78, 50, 112, 50};
constexpr toolkit::Color kCaptionGrey = 0x606060;

// The arrival block, as the purchases panel repeats it (the earlier arrivals stay in the footer).
constexpr std::array<const char*, 5> kArrivalCells{"Label12", "Label13", "Label17", "Label15",
                                                   "LblUltimaChegada"};
// ClearFooter empties the labels listed here, so a label missing from the list would keep the text
// of the product before. The last four take the two earlier purchases.
constexpr std::array<const char*, 9> kArrivalBlock{"Label12", "Label13",          "Label17",
                                                   "Label15", "LblUltimaChegada", "Label44",
                                                   "Label48", "Label56",          "Label58"};

// The slot of a grid cell among Footer's cells: the day rows' ten columns row by row, then the
// transfer row.
constexpr std::size_t daySlot(std::size_t row, std::size_t column) {
    // Row 1 (90 days) and column 6 (Total) give 1 × 10 + 6 = slot 16.
    return row * kColumns + column;
}
constexpr std::size_t transferSlot(std::size_t column) {
    // Three day rows fill the slots 0 to 29; the transfer row follows with 30 to 36.
    return kDayRows.size() * kColumns + column;
}
// The figures of the quantity cells have no decimals, those of the sales and margins two.
constexpr int slotDecimals(std::size_t slot) {
    // Slot 17 is row 1, column 7, a sales value, and gets two decimals; slot 36, the transfers'
    // total, gets none.
    const std::size_t column = slot % kColumns;
    return slot < transferSlot(0) && (column == kSales || column == kMargin) ? 2 : 0;
}

// The promotion strip's tables with the number of values each shows.
struct StripTable {
    const char* caption;
    std::size_t values;
};
// The values are numbered through all the tables without a gap, 4 + 3 + 5 + 2 + 1 = 15. clearPanel
// counts to 5 codes and 15 values on its own, so a change here has to be made there too.
constexpr std::array<StripTable, 5> kStripTables{{
    {"50.000", 4},
    {"60.000", 3},
    {"70.000", 5},
    {"80.000", 2},
    {"90.000", 1},
}};

// The stores of "Rodapé Geral", in the order they are read.
constexpr std::array<std::string_view, 10> kGeneralFooterStores{
    "VORTA",  "LUNDRÁ", "TIRSOL",   "KARZEL",   "FERNOG",
    "OLVENA", "SOLMI",  "ZM-FERNO", "ZM-DORVA", "ZMA-1"};

// The captions of the purchases panel's rows, in the order of Footer::kPanelStores.
constexpr std::array<const char*, 5> kPanelCaptions{"VORTA", "LUNDRÁ", "TIRSOL", "FERNO GRANDE",
                                                    "SOLMÍ"};

// The family column of a sold code; -1 for the codes from 9 000 000 on, which count in none.
int familyOf(int code) {
    if (code <= 4'999'999)
        return 0;
    if (code >= 9'000'000)
        return -1;
    // Integer division keeps the million: 5 999 999 gives 5 − 4 = 1 and 8 000 000 gives 4, the
    // last family.
    return code / 1'000'000 - 4;
}

std::string quantity(double value) {
    return pricing::formatNumber(value, 0, true);
}
std::string percent(double value) {
    return pricing::formatNumber(value, 1, true);
}

// The names, within a row of the purchases panel, of the strip's codes and values.
std::string stripCode(std::size_t index) {
    return "Codigo" + std::to_string(index);
}
std::string stripValue(std::size_t index) {
    return "Faixa" + std::to_string(index);
}

// A sum as a cell shows it: rounded once, to `decimals`.
std::string shown(const pricing::Decimal& sum, int decimals) {
    // The rounding happens on the decimal sum before it becomes a double, so an exact half is not
    // decided by its binary image.
    return pricing::formatNumber(sum.rounded(decimals).toDouble(), decimals, true);
}

}  // namespace

void Footer::showAdded() {
    // Ties the size of the arrays, set in the class, to the layout here: 30 day slots and 7
    // transfer slots make 37.
    static_assert(kGridSlots == transferSlot(kTransferRow.size()));
    for (std::size_t slot = 0; slot < kGridSlots; ++slot) {
        // Slots nothing was added to keep their caption, the "0" of ClearFooter or the sum of an
        // earlier store. The total slots are not left to this loop: readSales writes their
        // captions itself.
        if (added_[slot])
            cells_[slot]->setCaption(shown(sums_[slot], slotDecimals(slot)));
    }
    added_.fill(false);
}

double Footer::percentOf(std::size_t row) const {
    const double sales = sums_[daySlot(row, kSales)].toDouble();
    // The guard avoids a division by zero; otherwise a margin of 25 on sales of 200 gives 12.5.
    return sales == 0 ? 0 : sums_[daySlot(row, kMargin)].toDouble() / sales * 100;
}

Footer::Footer(pricing::CalculationSheet& sheet, const View& view, data::Database& database,
               PromotionStrip* strip, toolkit::StatusLine& status)
    : sheet_(sheet),
      state_(sheet.state()),
      form_(sheet.form()),
      database_(database),
      view_(view),
      strip_(strip),
      status_(status) {
    // The controls come first and the click handlers last, so that no handler can run on cells_,
    // arrivalBlock_ or cTotal_ before they are filled.
    createFooterControls();
    createPanelRows();
    view_.Grupo.onClick = [this](Control&) { GrupoClick(); };
    view_.Button7.onClick = [this](Control&) { Button7Click(); };
}

void Footer::createFooterControls() {
    auto add = [this](const std::string& name, ControlKind kind, toolkit::Rect r,
                      const std::string& caption = {}) -> Control& {
        Control& c = form_.add(name, kind, &view_.Grupo);
        c.setGeometry(r);
        c.setCaption(caption);
        return c;
    };
    auto value = [&](const char* name, toolkit::Rect r) {
        Control& c = add(name, ControlKind::Label, r);
        c.setAlignment(toolkit::Alignment::Right);
        return &c;
    };

    // The store buttons, one group: a mouse-up reads that store's footer.
    int left = 12;
    // Advances `left` by the button's width, so the order of the calls is the order on the screen.
    auto storeButton = [&](std::string_view name, std::string_view caption, int width) {
        Control& b = add(std::string(name), ControlKind::RadioButton, {left, 8, width, 20},
                         std::string(caption));
        // No store is handed over: FillStoreFooter looks for the checked button itself, so the
        // button has to be checked by the time this runs.
        b.onMouseUp = [this](Control&) { FillStoreFooter(); };
        left += width;
        return &b;
    };
    for (const data::StoreEntry& store : data::kStores)
        storeButton(store.footerButton, store.footerCaption, 86);
    cTotal_ = storeButton("cTotal", "TOTAL GERAL", 110);
    cTotal_->setFont({0, true, toolkit::kBlack});

    // The sales grid.
    const toolkit::Font header{0, true, toolkit::kBlack};
    constexpr int kRowLabel = 100;
    constexpr int kTop = 36;
    constexpr int kRowHeight = 18;
    // The grid and the arrival block leave the promotion strip's area free.
    static_assert(kTop + kRowHeight * 5 <= kPromotionStripArea.top);
    std::array<int, kColumns> columnLeft{};
    left = 12 + kRowLabel;
    // The columns start at 112, 174, 236 and so on; the last starts at 730 and ends at 782, short
    // of the arrival block at 820. Each label is 6 narrower than its column, which keeps
    // right-aligned figures apart.
    for (std::size_t i = 0; i < kColumns; ++i) {
        columnLeft[i] = left;
        Control& h = add("lblRodapeColuna" + std::to_string(i), ControlKind::Label,
                         {left, kTop, kColumnWidths[i] - 6, kRowHeight}, kColumnHeaders[i]);
        h.setAlignment(toolkit::Alignment::Right);
        h.setFont(header);
        left += kColumnWidths[i];
    }
    auto rowLabel = [&](std::size_t row, const char* caption) {
        add("lblRodapeLinha" + std::to_string(row), ControlKind::Label,
            {12, kTop + kRowHeight * int(row + 1), kRowLabel, kRowHeight}, caption)
            .setFont(header);
    };
    for (std::size_t r = 0; r < kDayRows.size(); ++r) {
        rowLabel(r, kDayRows[r].caption);
        for (std::size_t i = 0; i < kColumns; ++i) {
            // The pointer is kept under its slot, so that later code reaches the label by row and
            // column instead of by name.
            cells_[daySlot(r, i)] = value(
                kDayRows[r].cells[i],
                {columnLeft[i], kTop + kRowHeight * int(r + 1), kColumnWidths[i] - 6, kRowHeight});
        }
    }
    rowLabel(kDayRows.size(), "Transferências");
    // The transfer row is the fourth below the headers and uses the first seven columns of the day
    // rows, so its figures stand under the same families.
    for (std::size_t i = 0; i < kTransferRow.size(); ++i) {
        cells_[transferSlot(i)] = value(kTransferRow[i], {columnLeft[i], kTop + kRowHeight * 4,
                                                          kColumnWidths[i] - 6, kRowHeight});
    }
    // The totals and the percentages stand out from the cells they sum.
    for (const DayRow& row : kDayRows) {
        for (std::size_t i : {kTotal, kPercent})
            label(row.cells[i]).setFont(header);
    }
    label(kTransferRow[kTotal]).setFont(header);

    // The arrival block, to the right of the grid: a small table of the arrivals (date and
    // quantity) with the stocks beside it and the supplier below.
    auto caption = [&](const char* name, toolkit::Rect r, const char* text) {
        add(name, ControlKind::Label, r, text).setFont({0, false, kCaptionGrey});
    };
    auto line = [](int i) { return kTop + kRowHeight * i; };
    // Row 0 is level with the grid's headers and rows 1 to 3 with the day rows, as both use kTop
    // and kRowHeight.
    auto at = [&](int column, int row) {
        return toolkit::Rect{kArrivalColumns[column], line(row), kArrivalWidths[column],
                             kRowHeight};
    };
    add("lblRodapeChegadas", ControlKind::Label, at(0, 0), "Chegadas").setFont(header);
    value("lblRodapeData", at(1, 0))->setCaption("Data");
    value("lblRodapeQtde", at(2, 0))->setCaption("Qtde");
    for (const char* name : {"lblRodapeData", "lblRodapeQtde"})
        label(name).setFont(header);
    caption("lblRodapeUltima", at(0, 1), "Última:");
    value("Label12", at(1, 1));
    value("Label17", at(2, 1));
    caption("lblRodapeAnterior", at(0, 2), "Anterior:");
    value("Label44", at(1, 2));
    value("Label48", at(2, 2));
    caption("lblRodapeAntesDela", at(0, 3), "Antes dela:");
    value("Label56", at(1, 3));
    value("Label58", at(2, 3));
    caption("lblRodapeEstoqueAnterior", at(3, 1), "Estoque anterior:");
    value("Label13", at(4, 1));
    caption("lblRodapeEstoque", at(3, 2), "Estoque atual:");
    value("Label15", at(4, 2))->setFont(header);
    caption("lblRodapeFornecedor", at(0, 4), "Fornecedor:");
    // The supplier's name spans from the date column to the right edge of the stocks, 1184 + 50 −
    // 920 = 314 wide.
    add("LblUltimaChegada", ControlKind::Label,
        {kArrivalColumns[1], line(4), kArrivalColumns[4] + kArrivalWidths[4] - kArrivalColumns[1],
         kRowHeight});
    static_assert(std::tuple_size_v<decltype(arrivalBlock_)> == kArrivalBlock.size());
    // Runs after all nine labels were added, since it looks them up by name.
    for (std::size_t i = 0; i < kArrivalBlock.size(); ++i)
        arrivalBlock_[i] = &label(kArrivalBlock[i]);
}

std::string Footer::panelCell(std::string_view store, std::string_view footerCell) {
    // The name built here is the only link between createPanelRows, which makes the cells, and the
    // methods that fill or clear them. The store's key and the footer's cell name together keep
    // the rows apart; an unknown store falls back to its own name.
    const auto entry = data::findStore(store);
    return "Compras" + std::string(entry ? entry->configKey : store) + "_" +
           std::string(footerCell);
}

std::string Footer::panelStripValue(std::string_view store, std::size_t index) {
    return panelCell(store, stripValue(index));
}

std::string Footer::panelStripCode(std::string_view store, std::size_t index) {
    return panelCell(store, stripCode(index));
}

void Footer::createPanelRows() {
    // Five rows, one above the other, each with the grid's columns in the footer's places, so
    // that the stores' figures line up column by column and all five fit without scrolling.
    const toolkit::Font header{0, true, toolkit::kBlack};
    const toolkit::Font faint{0, false, kCaptionGrey};
    auto add = [this](Control* parent, const std::string& name, ControlKind kind, toolkit::Rect r,
                      const std::string& caption = {}) -> Control& {
        Control& c = form_.add(name, kind, parent);
        c.setGeometry(r);
        c.setCaption(caption);
        return c;
    };
    Control& title = add(&view_.panCompras, "lblComprasTitulo", ControlKind::Label,
                         {8, 4, 1240, 20}, "Rodapé Geral");
    title.setFont({14, true, toolkit::kBlack});

    constexpr int kRowHeight = 18;
    constexpr int kBoxHeight = 150;
    // The boxes start at 28, 180, 332, 484 and 636, two apart, and the last ends at 786.
    for (std::size_t s = 0; s < kPanelStores.size(); ++s) {
        const std::string_view store = kPanelStores[s];
        Control& box =
            add(&view_.panCompras, panelCell(store, "Grupo"), ControlKind::GroupBox,
                {4, 28 + int(s) * (kBoxHeight + 2), 1250, kBoxHeight}, kPanelCaptions[s]);
        box.setFont({13, true, toolkit::kBlack});
        box.setColor(s % 2 == 0 ? toolkit::kWhite : 0xF4F7FB);
        auto cell = [&](std::string_view footerCell, toolkit::Rect r) -> Control& {
            Control& c = add(&box, panelCell(store, footerCell), ControlKind::Label, r);
            c.setFont({0, false, toolkit::kBlack});
            return c;
        };
        // `cell` sets a plain font on each label it makes, so the caption's own font has to be set
        // after it.
        auto text = [&](std::string_view name, toolkit::Rect r, const std::string& caption,
                        const toolkit::Font& font) {
            Control& c = cell(name, r);
            c.setCaption(caption);
            c.setFont(font);
            return &c;
        };

        // The grid.
        int left = 112;
        std::array<int, kColumns> columnLeft{};
        for (std::size_t i = 0; i < kColumns; ++i) {
            columnLeft[i] = left;
            text("Coluna" + std::to_string(i), {left, 18, kColumnWidths[i] - 6, kRowHeight},
                 kColumnHeaders[i], header)
                ->setAlignment(toolkit::Alignment::Right);
            left += kColumnWidths[i];
        }
        for (std::size_t r = 0; r < kDayRows.size(); ++r) {
            const int top = 18 + kRowHeight * int(r + 1);
            text("Linha" + std::to_string(r), {12, top, 100, kRowHeight}, kDayRows[r].caption,
                 header);
            for (std::size_t i = 0; i < kColumns; ++i) {
                // The cell keeps the footer label's name as its suffix, which lets copyIntoPanel
                // copy by name without a table of pairs.
                Control& c = cell(kDayRows[r].cells[i],
                                  {columnLeft[i], top, kColumnWidths[i] - 6, kRowHeight});
                c.setAlignment(toolkit::Alignment::Right);
                if (i == kTotal || i == kPercent)
                    c.setFont(header);
            }
        }

        // The arrival block, in the footer's columns.
        auto at = [&](int column, int top) {
            return toolkit::Rect{kArrivalColumns[column], top, kArrivalWidths[column], kRowHeight};
        };
        text("LegendaChegada", at(0, 18), "Chegada", header);
        text("LegendaData", at(1, 18), "Data", header)->setAlignment(toolkit::Alignment::Right);
        text("LegendaQtde", at(2, 18), "Qtde", header)->setAlignment(toolkit::Alignment::Right);
        text("LegendaUltima", at(0, 36), "Última:", faint);
        text("LegendaEstoqueAnterior", at(3, 36), "Estoque anterior:", faint);
        text("LegendaEstoque", at(3, 54), "Estoque atual:", faint);
        text("LegendaFornecedor", at(0, 72), "Fornecedor:", faint);
        for (auto [name, column, top] : {std::tuple{"Label12", 1, 36},
                                         {"Label17", 2, 36},
                                         {"Label13", 4, 36},
                                         {"Label15", 4, 54}}) {
            cell(name, at(column, top)).setAlignment(toolkit::Alignment::Right);
        }
        // The current stock is made bold only here, because `cell` gave it the plain font in the
        // loop above.
        label(panelCell(store, "Label15")).setFont(header);
        cell("LblUltimaChegada",
             {kArrivalColumns[1], 72, kArrivalColumns[4] + kArrivalWidths[4] - kArrivalColumns[1],
              kRowHeight});

        // The promotion strip: per table its caption, the copy's code and its values.
        left = 12;
        // Runs on across the tables and is not reset: the third table, "70.000", holds Faixa7 to
        // Faixa11.
        std::size_t valueIndex = 0;
        for (std::size_t t = 0; t < kStripTables.size(); ++t) {
            const StripTable& table = kStripTables[t];
            text("Tabela" + std::to_string(t), {left, 112, 56, kRowHeight}, table.caption, header);
            cell(stripCode(t), {left + 56, 112, 80, kRowHeight});
            // The longest table has five values, which take 4 × 48 + 44 = 236 and so fit the 248
            // between two tables.
            for (std::size_t v = 0; v < table.values; ++v) {
                Control& c =
                    cell(stripValue(valueIndex), {left + int(v) * 48, 128, 44, kRowHeight});
                c.setAlignment(toolkit::Alignment::Right);
                ++valueIndex;
            }
            left += 248;
        }
    }
}

data::Query& Footer::reads() {
    // Called anew for each read, so that statements_ counts every one of them and beginReads comes
    // before it.
    ++statements_;
    database_.beginReads();
    return database_.readQuery;
}

void Footer::moveTo(const std::string& name) {
    // Staying where the connection is costs nothing; the read idiom restarts the transaction.
    if (database_.AIBZEPH.connected() && database_.AIBZEPH.databaseName() == name)
        return;
    database_.pointAt(name);
}

Control* Footer::checkedStoreButton() const {
    // Returns the first checked button in the order of kStores, then "TOTAL GERAL", and null when
    // none is checked, as after the panel was closed with no store chosen before.
    for (const data::StoreEntry& store : data::kStores) {
        Control& button = form_.control(store.footerButton);
        if (button.checked())
            return &button;
    }
    return cTotal_->checked() ? cTotal_ : nullptr;
}

int Footer::referenceCode() const {
    // Read from the label of the loaded product, not from the code box, whose text may already be
    // another code. The label's text ends in a blank, hence the trim.
    const std::string text = pricing::TrimBlanks(form_.control("lblCodigo").caption());
    const int code = pricing::positiveCode(text);
    if (code == 0) {
        throw ConvertError("O rodapé precisa de um produto carregado: \"" + text +
                           "\" não é um código de referência válido");
    }
    return code;
}

void Footer::ClearFooter() {
    // The sums have to go together with the captions: readSales adds to what it finds, so a sum
    // left here would reappear with the next store's figures.
    sums_.fill(pricing::Decimal());
    added_.fill(false);
    for (Control* c : arrivalBlock_)
        c->setCaption("");
    for (Control* c : cells_)
        c->setCaption("0");
    // The strip is optional; the grid and the arrivals work without it.
    if (strip_ != nullptr)
        strip_->Clear();
}

void Footer::readSales(int reference) {
    status("Rodapé.... Colhendo informações de Vendas");
    status("Rodapé.... Colhendo informações de Vendas nos últimos 366 dias");
    // Adds the rows of the store the connection is on to the sums already there. For one store's
    // figures ClearFooter has to run first; for "TOTAL GERAL" the calls follow one another without
    // it.
    const std::vector<SalesRow> rows = ReadSales(reads(), reference);
    status("Rodapé.... Mostrando valores");
    const platform::Date today = platform::today();
    for (const SalesRow& sale : rows) {
        // A code from 9 000 000 on gives -1: its quantity enters no family and so no total, but a
        // cash sale of it still counts under "À VISTA", and its values under "Vendas" and "Lucro".
        const int family = familyOf(sale.code);
        // Transfers go into their single row whatever their age, and never into the quantities of
        // the day rows.
        if (sale.type == "TRANSFERENCIA") {
            if (family >= 0)
                add(transferSlot(static_cast<std::size_t>(family)), sale.quantity);
        } else {
            const bool cash = sale.payment == 1;
            for (std::size_t r = 0; r < kDayRows.size(); ++r) {
                // A sale 45 days old skips the first row and counts in the rows of 90 and 366
                // days.
                if (sale.days > kDayRows[r].days)
                    continue;
                if (family >= 0)
                    add(daySlot(r, static_cast<std::size_t>(family)), sale.quantity);
                if (cash)
                    add(daySlot(r, kCash), sale.quantity);
            }
        }
        // The values count by the sale's age on the program's own date, transfers included.
        const int age = platform::daysBetween(sale.date, today);
        for (std::size_t r = 0; r < kDayRows.size(); ++r) {
            if (age > kDayRows[r].days)
                continue;
            add(daySlot(r, kSales), sale.sales);
            add(daySlot(r, kMargin), sale.margin);
        }
    }
    showAdded();

    // The totals are the exact sums of the families' figures, rounded once as they are shown
    // (and so, at "TOTAL GERAL", summed over the stores before they are rounded).
    for (std::size_t r = 0; r < kDayRows.size(); ++r) {
        pricing::Decimal total;
        for (std::size_t i = 0; i < kFamilies; ++i)
            total = total + sums_[daySlot(r, i)];
        // Assigned, not added: the families already hold the figures of all stores read so far, so
        // adding would count the earlier stores again.
        sums_[daySlot(r, kTotal)] = total;
        cells_[daySlot(r, kTotal)]->setCaption(shown(total, 0));
    }
    pricing::Decimal transfers;
    // Stops before the total's own slot, which may still hold the sum of the store read before.
    // The cash slot is included but stays at zero.
    for (std::size_t i = 0; i < kTotal; ++i)
        transfers = transfers + sums_[transferSlot(i)];
    sums_[transferSlot(kTotal)] = transfers;
    cells_[transferSlot(kTotal)]->setCaption(shown(transfers, 0));
}

void Footer::readArrivals(int reference) {
    status("Rodapé... Última Chegada e estoque");
    if (const std::optional<LastArrival> last = ReadLastArrival(reads(), reference)) {
        const std::string date = platform::formatDate(last->date);
        label("Label12").setCaption(date);
        // A side effect on the sheet: the last arrival's date also becomes the entry date.
        // CloseGeneralFooter has to put the old text back for this reason.
        sheet_.eDataEntrada().setText(date);
        label("Label13").setCaption(quantity(last->stockBefore));
        // An arrival without a supplier shows its note instead.
        label("LblUltimaChegada").setCaption(last->supplier.empty() ? last->note : last->supplier);
        label("Label17").setCaption(quantity(last->quantity));
    } else {
        label("Label12").setCaption("");
        label("Label13").setCaption("");
        label("LblUltimaChegada").setCaption("Não houve lançamentos desse código");
    }

    // The latest purchase is the one above; the two before it are shown.
    const std::vector<Purchase> purchases =
        ReadLatestPurchases(reads(), state_.loaded.Codigo_Referencia);
    constexpr std::array<std::pair<const char*, const char*>, 2> kEarlier{
        {{"Label44", "Label48"}, {"Label56", "Label58"}}};
    // Row 0 is skipped as the latest purchase; row 1 goes to Label44 and Label48, row 2 to Label56
    // and Label58. With one purchase or none, these labels are left as they are.
    for (std::size_t row = 1; row < purchases.size() && row < 3; ++row) {
        label(kEarlier[row - 1].first).setCaption(platform::formatDate(purchases[row].date));
        label(kEarlier[row - 1].second).setCaption(quantity(purchases[row].quantity));
    }
}

void Footer::setPercentages(const char* zero, bool bothNonZero) {
    for (std::size_t r = 0; r < kDayRows.size(); ++r) {
        Control& cell = *cells_[daySlot(r, kPercent)];
        // `zero` is written first and stays unless the row qualifies below, so a percentage of an
        // earlier read cannot remain.
        cell.setCaption(zero);
        const bool sales = sums_[daySlot(r, kSales)].sign() != 0;
        const bool margin = sums_[daySlot(r, kMargin)].sign() != 0;
        // Without sales there is no percentage in either mode. With sales but a margin of zero,
        // `bothNonZero` decides between the text in `zero` and a computed percentage.
        if (sales && (!bothNonZero || margin))
            cell.setCaption(percent(percentOf(r)));
    }
}

void Footer::FillFooter() {
    // An empty or invalid code box is no error here; a valid one without a loaded product is, as
    // referenceCode then throws.
    if (pricing::positiveCode(sheet_.eCodigo().text()) == 0)
        return;
    const int reference = referenceCode();
    readSales(reference);
    readArrivals(reference);
    fillStrip();
    // While the panel is open, the figures just read are also copied to the row of the checked
    // store. A store without a row in kPanelStores is read but copied nowhere.
    if (view_.panCompras.visible()) {
        if (const Control* button = checkedStoreButton()) {
            for (std::string_view store : kPanelStores) {
                if (data::findStore(store)->footerButton == button->name())
                    copyIntoPanel(store);
            }
        }
    }
    view_.Panel1.hide();
    setPercentages("0,0", true);
}

void Footer::copyIntoPanel(std::string_view store) {
    // Copies captions, not sums, so the panel shows the very text of the footer.
    auto copy = [&](const char* name) {
        form_.control(panelCell(store, name)).setCaption(label(name).caption());
    };
    for (const char* name : kArrivalCells)
        copy(name);
    for (const DayRow& row : kDayRows) {
        for (const char* name : row.cells)
            copy(name);
    }
    if (strip_ != nullptr) {
        const PromotionStripTexts strip = strip_->Shown();
        for (std::size_t i = 0; i < strip.codes.size(); ++i)
            form_.control(panelStripCode(store, i)).setCaption(strip.codes[i]);
        for (std::size_t i = 0; i < strip.values.size(); ++i)
            form_.control(panelStripValue(store, i)).setCaption(strip.values[i]);
    }
    for (std::size_t r = 0; r < kDayRows.size(); ++r) {
        // FillFooter calls this before setPercentages, so the percentage cells copied above are
        // not yet those of this read. They are worked out again here by the same rule: "0,0"
        // unless sales and margin are both nonzero.
        const bool both =
            sums_[daySlot(r, kSales)].sign() != 0 && sums_[daySlot(r, kMargin)].sign() != 0;
        form_.control(panelCell(store, kDayRows[r].cells[kPercent]))
            .setCaption(both ? percent(percentOf(r)) : "0,0");
    }
}

void Footer::clearPanel() {
    // Empties the cells instead of setting them to "0", so a row whose store has not been read yet
    // does not look like a store without sales.
    for (std::string_view store : kPanelStores) {
        for (const char* name : kArrivalCells)
            form_.control(panelCell(store, name)).setCaption("");
        for (const DayRow& row : kDayRows) {
            for (const char* name : row.cells)
                form_.control(panelCell(store, name)).setCaption("");
        }
        for (std::size_t i = 0; i < 5; ++i)
            form_.control(panelStripCode(store, i)).setCaption("");
        for (std::size_t i = 0; i < 15; ++i)
            form_.control(panelStripValue(store, i)).setCaption("");
    }
}

void Footer::FillStoreFooter() {
    toolkit::Application& app = form_.application();
    app.setCursor(toolkit::Cursor::Busy);
    // Remembered before the connection moves, since each way out after a move has to lead back to
    // this database.
    const std::string found = database_.AIBZEPH.databaseName();
    ClearFooter();
    // Without a code there is nothing to read, and no reason to move the connection.
    if (pricing::positiveCode(sheet_.eCodigo().text()) == 0) {
        app.setCursor(toolkit::Cursor::Default);
        return;
    }
    // Null when no button is checked; the footer is then read from the database the connection is
    // already on.
    Control* button = checkedStoreButton();
    try {
        // Without a loaded product the connection need not move to find out.
        const int reference = referenceCode();
        if (button == cTotal_) {
            // Every store's figures added together; the arrivals and the strip of the store the
            // connection is on.
            for (const data::StoreEntry& store : data::kStores) {
                // No ClearFooter between the stores: the sums grow from one store to the next, and
                // the cells show the running total meanwhile.
                moveTo(database_.StorePath(store.code));
                readSales(reference);
            }
            moveTo(found);
            readArrivals(reference);
            fillStrip();
            view_.Panel1.hide();
            setPercentages("0,0", true);
        } else {
            // Only the connection is moved here; FillFooter does the reading and the percentages
            // and does not need to know the store.
            if (button != nullptr) {
                for (const data::StoreEntry& store : data::kStores) {
                    if (store.footerButton == button->name())
                        moveTo(database_.StorePath(store.code));
                }
            }
            FillFooter();
        }
    } catch (...) {
        // A sum that misses stores is no total.
        if (button == cTotal_)
            ClearFooter();
        try {
            moveTo(found);
        } catch (...) {
            // The connection stays closed on its own database: nothing writes elsewhere. The
            // first error is the one to show.
        }
        app.setCursor(toolkit::Cursor::Default);
        throw;
    }
    moveTo(found);
    app.setCursor(toolkit::Cursor::Default);
}

void Footer::GrupoClick() {
    // A row with sales but no margin gets its computed percentage here, and only a row without
    // sales shows the plain "0".
    setPercentages("0", false);
}

void Footer::Button7Click() {
    if (pricing::positiveCode(sheet_.eCodigo().text()) == 0)
        return;
    toolkit::Application& app = form_.application();
    app.setCursor(toolkit::Cursor::Busy);
    // Noted only when the panel opens. On a second click with the panel already open, the checked
    // button, the focus and the entry date are those the first run left, and would replace the
    // ones to return to.
    if (!view_.panCompras.visible()) {
        storeBeforePanel_ = checkedStoreButton();
        focusBeforePanel_ = form_.focused();
        entryDateBeforePanel_ = sheet_.eDataEntrada().text();
    }
    ClearFooter();
    // Rows of a product before this one must not stand beside this one's.
    clearPanel();
    // Over the whole window.
    view_.panCompras.setGeometry({1, 2, form_.width() - 2, form_.height() - 4});
    // Has to be visible before the stores are read, since FillFooter copies into the panel only
    // then.
    view_.panCompras.show();
    form_.setFocus(nullptr);
    Control& title = form_.control("lblComprasTitulo");
    const std::string done = "Rodapé Geral - Esc volta ao cálculo";
    try {
        for (std::string_view store : kGeneralFooterStores) {
            title.setCaption("Rodapé Geral - lendo " + std::string(store) + "...");
            // The checked button is how the store is chosen: FillStoreFooter takes its database
            // from it and FillFooter its panel row. Each name in the list must be one findStore
            // knows, as the result is used without a test.
            form_.control(data::findStore(store)->footerButton).setChecked(true);
            FillStoreFooter();
        }
    } catch (...) {
        // The panel stays open after an error with the rows read so far, and the title stops
        // saying that a store is being read.
        title.setCaption(done);
        throw;
    }
    title.setCaption(done);
    view_.panCompras.repaint();
    app.setCursor(toolkit::Cursor::Default);
    app.processMessages();
}

bool Footer::CloseGeneralFooter() {
    // False tells the caller that there was no panel to close and nothing was changed.
    if (!view_.panCompras.visible())
        return false;
    // Hidden before the footer is read again below, because FillFooter would otherwise copy that
    // store into the panel once more.
    view_.panCompras.hide();
    // The run left its last store's button checked; all are cleared so that only the one from
    // before, if there was one, is checked again.
    for (const data::StoreEntry& store : data::kStores)
        form_.control(store.footerButton).setChecked(false);
    cTotal_->setChecked(false);
    if (focusBeforePanel_ && focusBeforePanel_->canFocus())
        form_.setFocus(focusBeforePanel_);
    // The footer still shows the last store of the run. The store chosen before is read anew;
    // without one the footer is emptied and only the strip is filled again.
    if (storeBeforePanel_) {
        storeBeforePanel_->setChecked(true);
        FillStoreFooter();
    } else {
        ClearFooter();
        fillStrip();
    }
    // Each store's last arrival went into the entry date as it was read.
    sheet_.eDataEntrada().setText(entryDateBeforePanel_);
    return true;
}

}  // namespace pravec::product
