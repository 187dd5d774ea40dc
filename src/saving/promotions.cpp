/*
 * Builds a strip of controls with one column per promotion table, fills it from a product family,
 * and turns the clerk's ticks and quantities into database writes. The check boxes write only
 * while state_.ProductLoaded is true; code that sets a box merely to show something turns that
 * flag off first. hasCopy_ records which tables the last fill found a copy for, and live_ whether
 * the panel is switched on; together they decide what is enabled. A fill has to come before
 * EnablePromotionPanel, which leaves tables without a copy grey.
 */
#include "saving/promotions.h"

#include <cmath>
#include <exception>
#include <functional>
#include <optional>

#include "platform/error.h"
#include "pricing/utils.h"
#include "saving/immediate_write.h"
#include "saving/promotion_rows.h"
#include "toolkit/application.h"

namespace pravec::saving {

using toolkit::Control;
using toolkit::ControlKind;

namespace {

// One table of the panel: its names and texts.
struct PromotionTableInfo {
    const char* name;     // the table name in the database
    const char* caption;  // the column's header
    const char* checkBox;
    const char* codeLabel;
    // Each name becomes one edit box. FillPromotionPanel indexes FamilyCopy by the box's position,
    // so a table may have at most two price boxes and four quantity boxes.
    std::vector<const char*> prices;
    std::vector<const char*> quantities;
    const char* statusSuffix;  // of "Gravando dados na loja <store>"
};

// The entries stand in the order of the PromotionTable values, because info() and the handler
// arrays below index by the enum's number. The control names are also looked up as literals
// further down, so a renamed box must be renamed there too.
const std::array<PromotionTableInfo, 5> kTableInfos{{
    {"50000",
     "50 000",
     "cb50000",
     "Label84",
     {"eVlr50"},
     {"eQde501", "eQde502", "eQde503"},
     " da tabela 50.000"},
    {"60000",
     "60 000",
     "cb60000",
     "Label90",
     {"eVlr60", "eVlr602"},
     {"eQde60"},
     " da tabela 60 000"},
    {"70000",
     "70 000",
     "cb70000",
     "Label106",
     {"eVlr70"},
     {"eQde701", "eQde702", "eQde703", "eQde704"},
     " da tabela 70 000"},
    {"80000", "80 000", "cb80000", "Label118", {"eVlr80"}, {"eQde80"}, " da tabela 80 000"},
    {"90000", "90 000", "cb90000", "Label121", {"eVlr90"}, {}, " da tabela 90 000"},
}};

const PromotionTableInfo& info(PromotionTable t) {
    return kTableInfos[static_cast<std::size_t>(t)];
}

// The handlers of each table's check box and code label.
using Handler = void (PromotionPanel::*)(Control&);
// Same order as kTableInfos: createControls picks the entry of both arrays with the index of the
// table it is building.
constexpr std::array<Handler, 5> kBoxClicks{
    &PromotionPanel::cb50000Click, &PromotionPanel::cb60000Click, &PromotionPanel::cb70000Click,
    &PromotionPanel::cb80000Click, &PromotionPanel::cb90000Click};
constexpr std::array<Handler, 5> kLabelClicks{
    &PromotionPanel::Label84Click, &PromotionPanel::Label90Click, &PromotionPanel::Label106Click,
    &PromotionPanel::Label118Click, &PromotionPanel::Label121Click};

// The strip's layout: a column per table after the row captions; in each, the box, the header
// and the code, then the prices, then the quantities.
constexpr int kFirstColumn = 48;
// The third table starts at 48 + 2 × 238 = 524. Four quantity boxes at a step of 44 take 176 and
// two prices at a step of 80 take 160, so both rows fit in the column.
constexpr int kColumnWidth = 238;
constexpr int kCodeTop = 2;
constexpr int kPriceTop = 30;
constexpr int kQuantityTop = 58;
constexpr int kBoxHeight = 22;

// A price in whole cents, rounded half to even as the comparison of the two prices wants it.
long long cents(const Control& priceBox) {
    // llrint follows the current rounding mode, which is half to even by default. Comparing whole
    // cents keeps tiny binary differences between two doubles from making one price look higher.
    return std::llrint(pricing::numberIn(priceBox) / 0.01);
}

// The integer of a code label, or none when it holds no number.
std::optional<int> labelCode(const Control& label) {
    // Only a failed conversion turns into none; another exception still reaches the caller.
    try {
        return ToInteger(label.caption());
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

// A quantity box: the number the program wrote, or the clerk's text read as an integer.
int quantity(const Control& box) {
    // The cast drops a fraction if the number has one, while text that is no integer makes
    // ToInteger throw.
    return box.showsNumber() ? static_cast<int>(box.number()) : ToInteger(box.text());
}

// Runs `hide` when it goes, also when the operation failed.
struct StatusGuard {
    std::function<void()> hide;
    ~StatusGuard() {
        if (hide)
            hide();
    }
};

}  // namespace

PromotionPanel::PromotionPanel(pricing::CalculationSheet& sheet, const View& view,
                               data::Database& database, const toolkit::Rect& area,
                               toolkit::StatusLine& status)
    : sheet_(sheet),
      state_(sheet.state()),
      form_(sheet.form()),
      view_(view),
      database_(database),
      status_(status) {
    createControls(view_.Grupo, area);
}

void PromotionPanel::createControls(Control& parent, const toolkit::Rect& area) {
    // Rectangles are given relative to the strip; the area's origin is added here, so the layout
    // constants hold wherever the strip is placed.
    auto add = [&](const std::string& name, ControlKind kind, toolkit::Rect r) -> Control& {
        Control& c = form_.add(name, kind, &parent);
        c.setGeometry({area.left + r.left, area.top + r.top, r.width, r.height});
        return c;
    };
    add("capPromValor", ControlKind::Label, {0, kPriceTop + 3, 44, 16}).setCaption("Valor");
    add("capPromQde", ControlKind::Label, {0, kQuantityTop + 3, 44, 16}).setCaption("Qde.");

    for (PromotionTable t : kPromotionTables) {
        const PromotionTableInfo& s = info(t);
        const std::size_t i = static_cast<std::size_t>(t);
        const int left = kFirstColumn + static_cast<int>(i) * kColumnWidth;
        TableControls& c = tables_[i];

        c.checkBox = &add(s.checkBox, ControlKind::CheckBox, {left, kCodeTop, 18, 20});
        c.checkBox->setColor(toolkit::kWhite);
        // Every box but the 50 000 one is a Tab stop.
        c.checkBox->setTabStop(t != PromotionTable::T50000);
        Control& header = add(std::string("capProm") + s.name, ControlKind::Label,
                              {left + 20, kCodeTop + 2, 56, 16});
        header.setCaption(s.caption);
        header.setFont({12, true, toolkit::kBlack});
        c.codeLabel = &add(s.codeLabel, ControlKind::Label, {left + 80, kCodeTop + 1, 70, 18});
        c.codeLabel->setCaption("0000000");
        c.codeLabel->setFont({12, true, toolkit::kBlue});

        int x = left;
        for (const char* name : s.prices) {
            Control& box = add(name, ControlKind::Edit, {x, kPriceTop, 76, kBoxHeight});
            pricing::showNumberIn(box, 0, 2, true);
            box.setAlignment(toolkit::Alignment::Right);
            box.setReadOnly(true);
            box.setTabStop(false);
            box.setColor(toolkit::kLockedGrey);
            c.prices.push_back(&box);
            x += 80;
        }
        x = left;
        for (const char* name : s.quantities) {
            Control& box = add(name, ControlKind::Edit, {x, kQuantityTop, 40, kBoxHeight});
            pricing::showNumberIn(box, 0, 0, false);
            box.setAlignment(toolkit::Alignment::Right);
            box.setTabStop(false);
            // This handler and those below capture this, so the panel must stay alive and at the
            // same address for as long as its controls can raise events.
            box.onKeyPress = [this](Control& sender, char32_t& key) {
                if (key == toolkit::chars::Enter)
                    quantityEnter(sender);
            };
            c.quantities.push_back(&box);
            x += 44;
        }

        c.checkBox->onMouseDown = [this](Control& box) { cbMouseDown(box); };
        // Space ticks a box as a click does: it is the clerk's too.
        c.checkBox->onKeyDown = [this](Control&, int& key, toolkit::Shift) {
            // CheckBoxClick returns at once while this flag is false, so it has to be raised
            // before the click that the key causes.
            if (key == toolkit::keys::Space)
                state_.ProductLoaded = true;
        };
        // h is a copy of the member pointer made in this pass of the loop, so each box keeps the
        // handler of its own table.
        c.checkBox->onClick = [this, h = kBoxClicks[i]](Control& box) { (this->*h)(box); };
        c.codeLabel->onClick = [this, h = kLabelClicks[i]](Control& label) { (this->*h)(label); };
    }
    // Only the 50 000 box enables the 80 000 one.
    tables_[static_cast<std::size_t>(PromotionTable::T80000)].checkBox->setEnabled(false);

    // The write hangs on the last quantity box of a table, so leaving that box sends all the
    // table's quantities in one statement. The 90 000 table has no quantity box and needs no
    // handler.
    form_.control("eQde503").onExit = [this](Control& c) { eQde503Exit(c); };
    form_.control("eQde60").onExit = [this](Control& c) { eQde60Exit(c); };
    form_.control("eQde704").onExit = [this](Control& c) { eQde704Exit(c); };
    form_.control("eQde80").onExit = [this](Control& c) { eQde80Exit(c); };
}

// Empties the strip on screen without touching Tabela, since the boxes are cleared quietly. With
// hasCopy_ reset, EnablePromotionPanel enables nothing until the next fill.
void PromotionPanel::ClearPromotionStrip() {
    for (PromotionTable t : kPromotionTables) {
        const TableControls& c = table(t);
        c.codeLabel->setCaption("");
        for (Control* box : c.prices)
            pricing::showNumberIn(*box, 0, 2, true);
        for (Control* box : c.quantities)
            pricing::showNumberIn(*box, 0, 0, false);
        setCheckedQuietly(*c.checkBox, false);
    }
    hasCopy_ = {};
}

// Changing a box from code runs its click handler. With ProductLoaded off, that handler returns
// before any write, and the former value is put back afterwards so that a caller in the middle of
// a real click goes on with its flag intact.
void PromotionPanel::setCheckedQuietly(Control& box, bool on) {
    const bool guard = state_.ProductLoaded;
    state_.ProductLoaded = false;
    box.setChecked(on);
    state_.ProductLoaded = guard;
}

void PromotionPanel::setBoxesEnabled(PromotionTable t, bool on) {
    const TableControls& c = table(t);
    for (Control* box : c.prices)
        box->setEnabled(on);
    for (Control* box : c.quantities)
        box->setEnabled(on);
}

// A ticked box with a seven-character code puts the copy in; every other case takes it out.
// Setting another box from here runs this method again for that table, and this is how the 50 000
// and 60 000 boxes carry the 80 000 copy along.
void PromotionPanel::CheckBoxClick(PromotionTable t) {
    if (!state_.ProductLoaded)
        return;
    const TableControls& c = table(t);
    Control& box = *c.checkBox;
    const TableControls& t50 = table(PromotionTable::T50000);
    const TableControls& t80 = table(PromotionTable::T80000);
    // With 120.50 in the 50 000 table and 119.90 in the 80 000 one, 12050 > 11990 holds and the 80
    // 000 copy is refused. Equal prices do not count as above and are accepted.
    const bool above80 = cents(*t50.prices[0]) > cents(*t80.prices[0]);

    if (t == PromotionTable::T80000 && box.checked() && above80) {
        form_.application().dialogs().error(
            "O valor da 80.000 não pode ser inferior ao valor da 50.000");
        // Clearing the box runs this handler again, which takes the 80 000 copy out.
        box.setChecked(false);
        // The inner run has already done the delete and greyed the 80 000 column, so nothing is
        // left for the outer one.
        return;
    }

    const toolkit::StatusHiddenAtEnd hidden{status_};
    status("Gravando dados na loja " + state_.productInfo.StoreCode + info(t).statusSuffix);
    const std::string& caption = c.codeLabel->caption();
    // The length test keeps an empty caption, as ClearPromotionStrip leaves it, out of the insert.
    if (box.checked() && caption.size() == 7) {
        try {
            // False means that no product row has this code and nothing was written. The box is
            // cleared quietly, because a plain clear would start a delete.
            if (!PutIn(t, ToInteger(caption))) {
                setCheckedQuietly(box, false);
                form_.application().dialogs().error("Código não encontrado");
                return;
            }
        } catch (...) {
            // The copy did not go in: the box says so.
            setCheckedQuietly(box, false);
            throw;
        }
        setBoxesEnabled(t, true);
        if (t == PromotionTable::T50000) {
            c.codeLabel->setEnabled(true);
            t80.checkBox->setEnabled(true);
            // Its handler puts the 80 000 copy in as well.
            if (!above80)
                t80.checkBox->setChecked(true);
        }
    } else {
        // The delete for the 60 000 table may have removed the 80 000 row as well. Clearing that
        // box brings the screen into line; if it was ticked, its handler deletes once more and
        // finds no row.
        const bool with80 = TakeOut(t);
        if (with80)
            t80.checkBox->setChecked(false);
        setBoxesEnabled(t, false);
        // The 80 000 copy cannot stay in without the 50 000 one. The box is cleared first, so that
        // its handler takes the copy out, and is then locked until the 50 000 box is ticked again.
        if (t == PromotionTable::T50000) {
            t80.checkBox->setChecked(false);
            t80.checkBox->setEnabled(false);
        }
    }
    // Once its click has run to the end, the 80 000 box goes grey whichever way it went. This also
    // undoes the enabling done just before the 50 000 branch ticks it.
    if (t == PromotionTable::T80000)
        box.setEnabled(false);
}

bool PromotionPanel::PutIn(PromotionTable t, int code) {
    return PutCopyIntoPromotion(database_, info(t).name, code);
}

// Returns whether the 80 000 copy was included in the delete, which happens only for the 60 000
// table. A label without a number means there is nothing to delete, so no statement runs.
bool PromotionPanel::TakeOut(PromotionTable t) {
    const TableControls& c = table(t);
    const std::optional<int> code = labelCode(*c.codeLabel);
    if (!code)
        return false;
    std::optional<int> cod80;
    // The 80 000 label counts only with seven characters that convert to a number; otherwise the
    // 60 000 copy is deleted alone.
    if (t == PromotionTable::T60000) {
        const Control& label118 = *table(PromotionTable::T80000).codeLabel;
        if (label118.caption().size() == 7)
            cod80 = labelCode(label118);
    }
    try {
        TakeCopyOutOfPromotion(database_, *code, cod80);
    } catch (...) {
        // The copy is still in its promotion: the box says so, and the error is shown.
        setCheckedQuietly(*c.checkBox, true);
        throw;
    }
    return cod80.has_value();
}

void PromotionPanel::CodeLabelClick(PromotionTable t) {
    Control& codigo = sheet_.eCodigo();
    codigo.setText(table(t).codeLabel->caption());
    codigo.setFocus();
}

// Picks the next box by the sender's name. Within a table the order is fixed; at a table's end the
// first candidate that can take the focus wins, and the date box is the fallback. From eQde503,
// with eQde60 disabled and eQde701 enabled, the focus goes to eQde701.
void PromotionPanel::quantityEnter(Control& box) {
    const auto firstEnabled = [this](std::initializer_list<const char*> names) -> Control& {
        for (const char* name : names) {
            Control& c = form_.control(name);
            if (c.canFocus())
                return c;
        }
        return sheet_.eData();
    };
    const std::string& name = box.name();
    Control* next = nullptr;
    if (name == "eQde501") {
        next = &form_.control("eQde502");
    } else if (name == "eQde502") {
        next = &form_.control("eQde503");
    } else if (name == "eQde503") {
        next = &firstEnabled({"eQde60", "eQde701", "eQde80"});
    } else if (name == "eQde60") {
        next = &firstEnabled({"eQde701", "eQde80"});
    } else if (name == "eQde701") {
        next = &form_.control("eQde702");
    } else if (name == "eQde702") {
        next = &form_.control("eQde703");
    } else if (name == "eQde703") {
        next = &form_.control("eQde704");
    } else if (name == "eQde704") {
        next = &firstEnabled({"eQde80"});
    } else {
        // eQde80 ends here, being the last quantity box of the strip.
        next = &sheet_.eData();
    }
    next->setFocus();
}

void PromotionPanel::eQde503Exit(Control&) {
    const TableControls& c = table(PromotionTable::T50000);
    // The table shows three boxes but the row has four quantities, so the third is used twice: 10,
    // 20 and 30 are written as 10, 20, 30, 30. Text that is no integer throws before anything is
    // written.
    const int q3 = quantity(*c.quantities[2]);
    SavePromotionQuantities(ToInteger(c.codeLabel->caption()), quantity(*c.quantities[0]),
                            quantity(*c.quantities[1]), q3, q3);
}

void PromotionPanel::eQde60Exit(Control&) {
    const TableControls& c = table(PromotionTable::T60000);
    // A single box stands for all four quantities: 5 is written as 5, 5, 5, 5.
    const int q = quantity(*c.quantities[0]);
    SavePromotionQuantities(ToInteger(c.codeLabel->caption()), q, q, q, q);
}

void PromotionPanel::eQde704Exit(Control&) {
    const TableControls& c = table(PromotionTable::T70000);
    // The only table with a box for each of the four quantities, so none is repeated.
    SavePromotionQuantities(ToInteger(c.codeLabel->caption()), quantity(*c.quantities[0]),
                            quantity(*c.quantities[1]), quantity(*c.quantities[2]),
                            quantity(*c.quantities[3]));
}

void PromotionPanel::eQde80Exit(Control&) {
    const TableControls& c = table(PromotionTable::T80000);
    const int q = quantity(*c.quantities[0]);
    SavePromotionQuantities(ToInteger(c.codeLabel->caption()), q, q, q, q);
}

void PromotionPanel::SavePromotionQuantities(int code, int q1, int q2, int q3, int q4) {
    Control& label8 = view_.Label8;
    label8.setCaption("Atualizando o Código:  " + std::to_string(code));
    label8.repaint();
    // The guard is set up before the write, so the message is cleared from the label even when the
    // write throws.
    const StatusGuard guard{[&label8] {
        label8.setCaption("");
        label8.repaint();
    }};
    // Assigned ahead of WriteCopyQuantities, whose first step asks the database whether it is the
    // head store's.
    database_.HomeDatabase = database_.AIBZEPH.databaseName();
    WriteCopyQuantities(database_, code, {q1, q2, q3, q4});
}

bool PromotionPanel::IsInPromotionTable(int code) {
    // The qualifier is needed: inside the class the bare name finds this method, not the function
    // of the namespace.
    return saving::IsInPromotionTable(database_, code);
}

void PromotionPanel::DisablePromotionPanel() {
    // An error in one table must not leave the others enabled. The first one is kept, later ones
    // are dropped, and it is thrown again only after all controls are grey and live_ is false.
    std::exception_ptr failure;
    for (PromotionTable t : kPromotionTables) {
        const TableControls& c = table(t);
        try {
            // Clearing a checked box runs its handler; a clear one's runs as well, so that with
            // the write guard on every copy leaves its promotion.
            if (c.checkBox->checked()) {
                c.checkBox->setChecked(false);
            } else {
                // A box that is already clear would raise no click, so the handler is called
                // directly. With ProductLoaded off it returns at once, and the method then only
                // switches the panel off.
                CheckBoxClick(t);
            }
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
        c.checkBox->setEnabled(false);
        c.codeLabel->setEnabled(false);
    }
    for (PromotionTable t : kPromotionTables)
        setBoxesEnabled(t, false);
    live_ = false;
    if (failure)
        std::rethrow_exception(failure);
}

void PromotionPanel::EnablePromotionPanel() {
    // The flag stays off after this method, so enabling writes nothing and a later change of a box
    // by code is not taken for the clerk's.
    state_.ProductLoaded = false;
    live_ = true;
    for (PromotionTable t : kPromotionTables) {
        const TableControls& c = table(t);
        // A table the family has no copy for stays grey.
        if (!hasCopy_[static_cast<std::size_t>(t)])
            continue;
        setBoxesEnabled(t, true);
        // The 80 000 box is left out because it depends on the 50 000 one; its code label and its
        // price and quantity boxes are enabled like the others.
        if (t != PromotionTable::T80000)
            c.checkBox->setEnabled(true);
        c.codeLabel->setEnabled(true);
    }
}

void PromotionPanel::FillPromotionPanel() {
    // The family is read before the panel is changed, so a failed read leaves the strip as it was.
    const std::vector<FamilyCopy> rows = ReadPromotionFamily(database_, FamilyCode(form_));

    // With the flag off, the setChecked call in the loop only shows the state found in Tabela and
    // does not insert or delete.
    state_.ProductLoaded = false;
    const toolkit::StatusHiddenAtEnd hidden{status_};
    hasCopy_ = {};
    for (const FamilyCopy& r : rows) {
        status("Rodapé... Informações do código " + std::to_string(r.code));
        // Codes below five million are normal products and have no column here; only their stock
        // is shown, rounded to a whole number, if the label exists.
        if (r.code < 5000000) {
            if (Control* stock = label15_.find())
                stock->setCaption(pricing::formatNumber(std::round(r.stock), 0, true));
            continue;
        }
        // The first limit above the code decides: 7123456 is not below 7000000 but is below
        // 8000000, so it goes to the 70 000 column. Everything from 9000000 up falls to the last
        // one. If two copies share a range, the later row replaces the earlier one on screen.
        const PromotionTable t = r.code < 6000000   ? PromotionTable::T50000
                                 : r.code < 7000000 ? PromotionTable::T60000
                                 : r.code < 8000000 ? PromotionTable::T70000
                                 : r.code < 9000000 ? PromotionTable::T80000
                                                    : PromotionTable::T90000;
        const TableControls& c = table(t);
        hasCopy_[static_cast<std::size_t>(t)] = true;
        const bool in = IsInPromotionTable(r.code);
        c.checkBox->setChecked(in);
        c.codeLabel->setCaption(std::to_string(r.code));
        for (std::size_t i = 0; i < c.prices.size(); ++i)
            pricing::showNumberIn(*c.prices[i], r.prices[i], 2, true);
        for (std::size_t i = 0; i < c.quantities.size(); ++i)
            pricing::showNumberIn(*c.quantities[i], r.quantities[i], 0, false);
        // Prices and quantities are enabled only for a copy that is in its promotion; one that is
        // out still shows its values, but greyed.
        setBoxesEnabled(t, in);
        // The 50 000 and 70 000 code labels come alive with their copies.
        if (in && (t == PromotionTable::T50000 || t == PromotionTable::T70000))
            c.codeLabel->setEnabled(true);
    }
    // The boxes of the copies are live while the panel is; a table without a copy is grey.
    for (PromotionTable t : kPromotionTables) {
        // A second pass is needed because the loop over the rows never visits a table without a
        // copy, which could still be enabled from the product shown before.
        const TableControls& c = table(t);
        if (!hasCopy_[static_cast<std::size_t>(t)]) {
            setBoxesEnabled(t, false);
            c.checkBox->setEnabled(false);
            c.codeLabel->setEnabled(false);
        } else if (live_ && t != PromotionTable::T80000) {
            c.checkBox->setEnabled(true);
            c.codeLabel->setEnabled(true);
        }
    }
}

void PromotionPanel::UpsertPromotionRow(data::Transaction& transaction, const TableWrite& write) {
    // PromotionRow keeps references to the write and to the state's strings, so the temporary
    // built here serves for this call only. Committing is left to the owner of the transaction.
    saving::UpsertPromotionRow(database_, transaction,
                               {write, state_.loaded.Classe, state_.loaded.Nome,
                                state_.productInfo.Filo, FamilyCode(form_)});
}

}  // namespace pravec::saving
