/*
 * Builds the dialog for the column letters, copies an import layout into its fields and back out,
 * and locks price fields according to each table's rule. The constructor creates the controls once
 * and hooks the handlers, so Preencher and readFields only look up what is already there. "Ok"
 * runs btOkClick, which lets readFields check and collect the fields before GravarColunas writes
 * them. General fields are found by control name, so createControls, enterOrder, Preencher and
 * readFields must spell the names alike. The table columns are reached by number: a Tabela value
 * indexes kTables, colunas_ and the local arrays of tables, which must all keep the same order.
 */
#include "config/form_config.h"

#include <string_view>
#include <vector>

#include "toolkit/dialogs.h"

namespace pravec::config {

using toolkit::Control;
using toolkit::ControlKind;

namespace {

constexpr int kRowStep = 26;
constexpr int kFieldHeight = 21;
// The grid of tables: the row captions' column, then one column per table.
constexpr int kGridLeft = 222;
constexpr int kTableLeft = 330;
constexpr int kTableStep = 118;
// Wide enough for the rule box to show "Preço Anterior" whole.
constexpr int kTableWidth = 112;
// Ends 12 pixels right of the last of the six columns: 330 + 5 * 118 + 112 + 12 = 1044.
constexpr int kFormWidth = kTableLeft + 5 * kTableStep + kTableWidth + 12;
constexpr int kGridTop = 44;

// A rule's position in this list is the number that goes into RegraPrecoCalculo and so into the
// file; reordering the captions would change the meaning of files already saved. "Individual" (1)
// needs no constant below, because it locks no field.
const char* const kRegras[] = {"Cálculo", "Individual", "Preço Anterior"};
constexpr int kRegraCalculo = 0;
constexpr int kRegraPrecoAnterior = 2;

// One entry per Tabela value, in the order of that enum. A table with `enabled` false still gets
// all its controls, which are then locked; `quantity` decides whether a quantity field is created
// at all.
struct TableInfo {
    const char* heading;
    const char* suffix;  // of its control names
    bool enabled;
    bool quantity;
};
constexpr TableInfo kTables[] = {
    {"Normal", "Nr", true, false}, {"50.000", "50", true, true},  {"60.000", "60", false, true},
    {"70.000", "70", true, true},  {"80.000", "80", false, true}, {"90.000", "90", false, false},
};

// The Enter order: each list leads from one field to the next.
const std::vector<std::vector<std::string_view>>& enterOrder() {
    // The names must match those given in createControls, including the ones put together from a
    // table's suffix, such as "e70Preco1". The 70.000 column comes before the 50.000 one, the
    // locked columns are left out, and the purchase fields form a list of their own that the first
    // one does not lead into.
    static const std::vector<std::vector<std::string_view>> order = {
        {"eCabecalho",       "eAba",      "eCodigo",       "eEmpresa",
         "eOrigem",          "eFlag1",    "eFlag2",        "eFlag3",
         "eFlag4",           "eFlag5",    "eFlag6",        "eFlagAbc",
         "eRegraNr",         "eNrPreco1", "eNrPreco2",     "eNrPreco3",
         "eNrPreco4",        "eNrPreco5", "eNrPreco6",     "eRegra70",
         "e70Preco1",        "e70Preco2", "e70Preco3",     "e70Preco4",
         "e70Preco5",        "e70Preco6", "eQuantidade70", "eEntraSaiTabela70",
         "eRegra50",         "e50Preco1", "e50Preco2",     "e50Preco3",
         "e50Preco4",        "e50Preco5", "e50Preco6",     "eQuantidade50",
         "eEntraSaiTabela50"},
        {"eCompras1", "eCompras2", "eCompras3", "eObs"},
    };
    return order;
}

// Enables or disables a field; a disabled one is grey, so that the clerk sees at once which
// columns take letters.
void setUsable(Control& c, bool on) {
    // Buttons and check boxes go through here too, but keep their colour.
    c.setEnabled(on);
    if (c.kind() == ControlKind::Edit || c.kind() == ControlKind::ComboBox)
        c.setColor(on ? toolkit::kWhite : toolkit::kLockedGrey);
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The message for a number field that holds no number of the range it needs.
std::string badNumber(const Control& field, const std::string& caption, const char* needs) {
    // An empty field is named by its caption alone; otherwise the text typed is quoted as well, so
    // "1.5" gives: "1.5" não serve para "Número da Aba".
    const std::string what = blank(field.text())
                                 ? "\"" + caption + "\" está vazio"
                                 : "\"" + field.text() + "\" não serve para \"" + caption + "\"";
    return what + ": informe " + needs + ".";
}

}  // namespace

// The handlers set here and in createControls capture `this`, so the object must stay at its
// address while the form lives; the deleted copy operations and the form being owned by this
// object see to that.
TFormConfig::TFormConfig(toolkit::Application& app, std::filesystem::path file)
    : app_(app), file_(std::move(file)), form_(std::make_unique<toolkit::Form>(app, "FormConfig")) {
    form_->setBorderless(true);
    form_->setGeometry({0, 0, kFormWidth, 512});
    createControls();
    form_->onKeyDown = [this](Control* target, int& key, toolkit::Shift) {
        FormKeyDown(target, key);
    };
    // Starts at the head of the Enter order.
    form_->onShow = [](toolkit::Form& f) { f.setFocus(&f.control("eCabecalho")); };
}

void TFormConfig::createControls() {
    toolkit::Form& f = *form_;
    auto label = [&](std::string name, const std::string& caption, toolkit::Rect r,
                     Control* parent = nullptr) -> Control& {
        Control& c = f.add(std::move(name), ControlKind::Label, parent);
        c.setCaption(caption);
        c.setGeometry(r);
        return c;
    };
    // A field for column letters: upper case, four characters at most. The two number fields start
    // from it as well and have these settings changed afterwards.
    auto letters = [&](std::string name, toolkit::Rect r, Control* parent = nullptr) -> Control& {
        Control& c = f.add(std::move(name), ControlKind::Edit, parent);
        c.setGeometry(r);
        c.setMaxLength(4);
        c.setUpperCase(true);
        return c;
    };

    Control& heading = f.add("Panel1", ControlKind::Panel);
    heading.setCaption("[  Informar as letras das colunas  ]");
    heading.setGeometry({0, 0, kFormWidth, 28});
    heading.setAlignment(toolkit::Alignment::Center);
    heading.setFont({14, true, toolkit::kWhite});
    heading.setColor(0x1F3C78);

    // The general fields, one row each.
    struct General {
        const char* name;
        const char* caption;
    };
    const General general[] = {
        {"eCabecalho", "Linha Cabeçalho"},
        {"eAba", "Número da Aba"},
        {"eCodigo", "Código"},
        {"eEmpresa", "Empresa"},
        {"eOrigem", "Origem"},
        {"eFlag1", "Flag 1"},
        {"eFlag2", "Flag 2"},
        {"eFlag3", "Flag 3"},
        {"eFlag4", "Flag 4"},
        {"eFlag5", "Flag 5"},
        {"eFlag6", "Flag 6"},
        {"eFlagAbc", "ABC"},
    };
    int top = kGridTop;
    for (const General& g : general) {
        // `g.name + 1` skips the leading "e", so the label of "eCodigo" is called "lblCodigo". A
        // new entry therefore needs a one-letter prefix too.
        label(std::string("lbl") + (g.name + 1), g.caption, {12, top + 3, 110, 16});
        Control& field = letters(g.name, {126, top, 60, kFieldHeight});
        // The comparison goes through string_view because comparing two const char* would compare
        // addresses. These two fields hold numbers, so the length and upper-case settings of
        // `letters` are replaced.
        if (std::string_view(g.name) == "eCabecalho" || std::string_view(g.name) == "eAba") {
            field.setMaxLength(0);
            field.setUpperCase(false);
            field.setAlignment(toolkit::Alignment::Right);
            field.onKeyPress = [](Control&, char32_t& ch) {
                // This filter only narrows what can be typed; readFields still decides. A dot
                // passes here, yet "1.5" is refused there because it is not a whole number.
                const bool allowed = (ch >= U'0' && ch <= U'9') || ch == U'.' ||
                                     ch == toolkit::chars::Backspace ||
                                     ch == toolkit::chars::Enter || ch == toolkit::chars::Escape;
                if (!allowed)
                    ch = 0;
            };
        }
        top += kRowStep;
    }

    Control& compras = f.add("GroupBox1", ControlKind::GroupBox);
    compras.setCaption(" Flags Compras ");
    compras.setColor(toolkit::kButtonFace);
    // `top` is now 44 + 12 * 26 = 356, so the box runs from 366 to 494, inside the form's height
    // of 512. Another general field would push it down by 26 and past the bottom edge.
    compras.setGeometry({8, top + 10, 190, 128});
    const General purchase[] = {
        {"eCompras1", "Ref. Qtd. Chd."},
        {"eCompras2", "Ref. Vlr. Chd."},
        {"eCompras3", "S/N"},
        {"eObs", "Obs.:"},
    };
    int inner = 22;
    for (const General& g : purchase) {
        label(std::string("lbl") + (g.name + 1), g.caption, {8, inner + 3, 100, 16}, &compras);
        letters(g.name, {118, inner, 60, kFieldHeight}, &compras);
        inner += kRowStep;
    }

    // The grid: row captions, then a column per table.
    const int regraTop = kGridTop + kRowStep;
    // The rows follow from one another: rule at 70, prices from 100, "Tabela S/N" at 256, quantity
    // at 282 and "Limpar" at 314. The captions and the fields use the same values, so they stay
    // level when a row moves.
    const int precoTop = regraTop + kRowStep + 4;
    const int tabelaTop = precoTop + 6 * kRowStep;
    const int quantidadeTop = tabelaTop + kRowStep;
    const int limparTop = quantidadeTop + kRowStep + 6;
    label("lblRegra", "Regra de Preços", {kGridLeft, regraTop + 3, 105, 16});
    for (int i = 0; i < 6; ++i) {
        label("lblPreco" + std::to_string(i + 1), "Preço " + std::to_string(i + 1),
              {kGridLeft, precoTop + i * kRowStep + 3, 105, 16});
    }
    label("lblTabela", "Tabela S/N", {kGridLeft, tabelaTop + 3, 105, 16});
    label("lblQuantidade", "Quantidade", {kGridLeft, quantidadeTop + 3, 105, 16});

    for (int t = 0; t < 6; ++t) {
        const TableInfo& info = kTables[t];
        Coluna& col = colunas_[t];
        const std::string suffix = info.suffix;
        const int left = kTableLeft + t * kTableStep;
        Control& head =
            label("lblTabela" + suffix, info.heading, {left, kGridTop + 3, kTableWidth, 16});
        head.setAlignment(toolkit::Alignment::Center);
        head.setFont({0, true, toolkit::kBlack});

        col.eRegra = &f.add("eRegra" + suffix, ControlKind::ComboBox);
        col.eRegra->setGeometry({left, regraTop, kTableWidth, 22});
        col.eRegra->setItems({kRegras[0], kRegras[1], kRegras[2]});
        // The loop index is the Tabela value. The handlers capture this copy by value, since `t`
        // is gone by the time they run.
        const auto table = static_cast<Tabela>(t);
        col.eRegra->onChange = [this, table](Control&) { eRegraChange(table); };
        for (int i = 0; i < 6; ++i) {
            col.ePreco[i] = &letters("e" + suffix + "Preco" + std::to_string(i + 1),
                                     {left, precoTop + i * kRowStep, kTableWidth, kFieldHeight});
        }
        // The normal table keeps null pointers for these two controls, as do the tables without a
        // quantity for eQuantidade; code that runs over all columns must test them.
        if (t != Normal) {
            col.eEntraSaiTabela =
                &letters("eEntraSaiTabela" + suffix, {left, tabelaTop, 64, kFieldHeight});
            col.eEntraTabela = &f.add("eEntraTabela" + suffix, ControlKind::CheckBox);
            col.eEntraTabela->setGeometry({left + 70, tabelaTop + 2, 18, 18});
        }
        if (info.quantity) {
            col.eQuantidade =
                &letters("eQuantidade" + suffix, {left, quantidadeTop, kTableWidth, kFieldHeight});
        }
        col.btLimpar = &f.add("btLimpar" + suffix, ControlKind::Button);
        col.btLimpar->setCaption("Limpar");
        col.btLimpar->setGeometry({left, limparTop, kTableWidth, 25});
        col.btLimpar->onClick = [this, table](Control&) { btLimparClick(table); };

        // Locking the rule box is more than looks: eRegraChange and Preencher ask whether it is
        // enabled, and leave the rule of a locked column unselected. Controls that the column does
        // not have are null and skipped.
        if (!info.enabled) {
            for (Control* c : {col.eRegra, col.eQuantidade, col.eEntraSaiTabela, col.eEntraTabela,
                               col.btLimpar}) {
                if (c)
                    setUsable(*c, false);
            }
            for (Control* c : col.ePreco)
                setUsable(*c, false);
        }
    }

    Control& ok = f.add("btOk", ControlKind::Button);
    ok.setCaption("Ok");
    ok.setGeometry({kFormWidth - 212, 466, 95, 30});
    ok.onClick = [this](Control&) { btOkClick(); };
    Control& cancel = f.add("Button2", ControlKind::Button);
    cancel.setCaption("Cancelar");
    cancel.setGeometry({kFormWidth - 108, 466, 95, 30});
    cancel.setModalResult(toolkit::ModalResult::Cancel);
}

void TFormConfig::Preencher(const ImportLayout& layout) {
    toolkit::Form& f = *form_;
    f.control("eCabecalho").setText(std::to_string(layout.LinhaCabecalho));
    f.control("eAba").setText(std::to_string(layout.NumeroAba));
    f.control("eCodigo").setText(layout.ColCodigo);
    f.control("eEmpresa").setText(layout.ColEmpresa);
    f.control("eOrigem").setText(layout.ColOrigem);
    for (std::size_t i = 0; i < layout.ColFlag.size(); ++i)
        f.control("eFlag" + std::to_string(i + 1)).setText(layout.ColFlag[i]);
    f.control("eFlagAbc").setText(layout.ColABC);
    for (std::size_t i = 0; i < layout.ColCompras.size(); ++i)
        f.control("eCompras" + std::to_string(i + 1)).setText(layout.ColCompras[i]);
    f.control("eObs").setText(layout.ColObs);

    // In the order of Tabela, as `t` picks both the table and its column.
    const TTabela* tables[] = {&layout.TabNormal, &layout.Tab50000, &layout.Tab60000,
                               &layout.Tab70000,  &layout.Tab80000, &layout.Tab90000};
    for (int t = 0; t < 6; ++t) {
        const TTabela& table = *tables[t];
        Coluna& col = colunas_[t];
        // The letters go in before the rule is applied, because eRegraChange blanks the fields
        // that the rule locks. The normal table comes first and passes its rule to the others;
        // each of them then gets its own letters and, if its box is enabled, its own rule, which
        // replaces the one passed on.
        for (std::size_t i = 0; i < col.ePreco.size(); ++i)
            col.ePreco[i]->setText(table.ColPreco[i]);
        if (t != Normal) {
            if (col.eQuantidade)
                col.eQuantidade->setText(table.ColQuantidade);
            col.eEntraSaiTabela->setText(table.ColEntraSaiTabela);
            // The tick is derived from the layout: it is set when the table has price columns but
            // no column that says S/N per row. With a price column "F" and an S/N column "K" it
            // stays clear.
            col.eEntraTabela->setChecked(table.TemPrecos && blank(table.ColEntraSaiTabela));
        }
        if (t == Normal || col.eRegra->enabled()) {
            col.eRegra->setItemIndex(table.RegraPrecoCalculo);
            eRegraChange(static_cast<Tabela>(t));
        }
    }
}

toolkit::ModalResult TFormConfig::ShowModal() {
    return app_.dialogs().showModal(*form_);
}

void TFormConfig::eRegraChange(Tabela t) {
    Coluna& col = colunas_[t];
    const int regra = col.eRegra->itemIndex();
    if (t == Normal) {
        // The inner call gets a table other than Normal, so it skips this block and the recursion
        // ends one level down. Locked columns are passed over; running the rule on them would make
        // their price fields usable again.
        for (Tabela other : {T70000, T50000, T60000, T80000, T90000}) {
            Control& box = *colunas_[other].eRegra;
            if (other == T70000 || other == T50000 || box.enabled()) {
                box.setItemIndex(regra);
                eRegraChange(other);
            }
        }
    }
    // Everything is unlocked first, so that a change from "Preço Anterior" to "Individual" frees
    // the fields the earlier rule had locked. Their letters do not come back, since locking
    // blanked them.
    for (Control* preco : col.ePreco)
        setUsable(*preco, true);
    if (regra == kRegraCalculo || regra == kRegraPrecoAnterior) {
        // "Cálculo" starts at index 1, so "Preço 1" keeps its column and prices 2 to 6 are blanked
        // and locked; "Preço Anterior" starts at 0 and locks all six. Blanking matters because
        // readFields takes the text of locked fields too.
        for (std::size_t i = regra == kRegraCalculo ? 1 : 0; i < col.ePreco.size(); ++i) {
            col.ePreco[i]->setText("");
            setUsable(*col.ePreco[i], false);
        }
    }
}

// Empties a column but leaves its rule alone, so the fields that the rule locked stay locked. The
// tests cover controls that some tables lack.
void TFormConfig::btLimparClick(Tabela t) {
    Coluna& col = colunas_[t];
    for (Control* preco : col.ePreco)
        preco->setText("");
    if (col.eQuantidade)
        col.eQuantidade->setText("");
    if (col.eEntraSaiTabela)
        col.eEntraSaiTabela->setText("");
    if (col.eEntraTabela)
        col.eEntraTabela->setChecked(false);
}

bool TFormConfig::readFields(ImportLayout& layout) {
    toolkit::Form& f = *form_;
    struct Number {
        const char* field;
        const char* caption;
        int minimum;
        const char* needs;
        int& value;
    };
    // Each entry refers straight to its field of the layout, so a successful parse has already
    // stored the number when the minimum is checked. A number that is too low therefore stays in
    // `layout`, and the caller must drop the layout when this returns false.
    const Number numbers[] = {
        {"eCabecalho", "Linha Cabeçalho", 0,
         "o número da linha dos títulos da planilha (0 ou mais)", layout.LinhaCabecalho},
        {"eAba", "Número da Aba", 1, "o número da aba da planilha (1 ou mais)", layout.NumeroAba},
    };
    for (const Number& n : numbers) {
        Control& field = f.control(n.field);
        // The parse comes first because it leaves the value alone when it fails. "0" is accepted
        // for the header row but not for the worksheet, whose minimum is 1. The first bad field
        // ends the check, so the clerk gets one message at a time.
        if (!ParseWholeNumber(field.text(), n.value) || n.value < n.minimum) {
            app_.dialogs().message(badNumber(field, n.caption, n.needs),
                                   toolkit::MessageType::Warning, toolkit::Buttons::Ok, {},
                                   toolkit::Button::Ok);
            field.setFocus();
            return false;
        }
    }
    layout.ColCodigo = f.control("eCodigo").text();
    layout.ColEmpresa = f.control("eEmpresa").text();
    layout.ColOrigem = f.control("eOrigem").text();
    for (std::size_t i = 0; i < layout.ColFlag.size(); ++i)
        layout.ColFlag[i] = f.control("eFlag" + std::to_string(i + 1)).text();
    layout.ColABC = f.control("eFlagAbc").text();
    for (std::size_t i = 0; i < layout.ColCompras.size(); ++i)
        layout.ColCompras[i] = f.control("eCompras" + std::to_string(i + 1)).text();
    layout.ColObs = f.control("eObs").text();

    TTabela* tables[] = {&layout.TabNormal, &layout.Tab50000, &layout.Tab60000,
                         &layout.Tab70000,  &layout.Tab80000, &layout.Tab90000};
    for (int t = 0; t < 6; ++t) {
        TTabela& table = *tables[t];
        const Coluna& col = colunas_[t];
        for (std::size_t i = 0; i < col.ePreco.size(); ++i)
            table.ColPreco[i] = col.ePreco[i]->text();
        // Tables without the control get an empty string here.
        table.ColQuantidade = col.eQuantidade ? col.eQuantidade->text() : std::string();
        table.ColEntraSaiTabela = col.eEntraSaiTabela ? col.eEntraSaiTabela->text() : std::string();
        table.RegraPrecoCalculo = col.eRegra->itemIndex();
    }
    return true;
}

void TFormConfig::btOkClick() {
    // A fresh layout, so a refused entry leaves nothing behind. Its TemPrecos and EntraTabela are
    // not filled by readFields; CarregarColunas works them out when the file is read.
    ImportLayout layout;
    if (!readFields(layout))
        return;
    // Written before the modal result is set, so the dialog reports OK only once GravarColunas has
    // returned.
    GravarColunas(layout, file_);
    form_->setModalResult(toolkit::ModalResult::Ok);
}

Control* TFormConfig::nextByEnter(const Control* from) const {
    if (!from)
        return nullptr;
    // Looks for the field's list, then for the next field in it that can take the focus. With the
    // rule "Cálculo", Enter on "eNrPreco1" skips the locked prices 2 to 6 and lands on "eRegra70".
    // There is no wrap-around: the last field of a list, or a control in neither list, gives null.
    for (const auto& chain : enterOrder()) {
        for (std::size_t i = 0; i < chain.size(); ++i) {
            if (chain[i] != from->name())
                continue;
            for (std::size_t j = i + 1; j < chain.size(); ++j) {
                Control& next = form_->control(chain[j]);
                if (next.canFocus())
                    return &next;
            }
            return nullptr;
        }
    }
    return nullptr;
}

void TFormConfig::FormKeyDown(Control* target, int& key) {
    if (key == toolkit::keys::Escape) {
        form_->setModalResult(toolkit::ModalResult::Cancel);
        key = 0;
    } else if (key == toolkit::keys::Enter) {
        // Without a next field the focus stays where it is; the key is cleared in both cases.
        if (Control* next = nextByEnter(target))
            form_->setFocus(next);
        key = 0;
    }
}

}  // namespace pravec::config
