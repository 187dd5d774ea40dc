/*
 * Builds the price sheet's controls, ties their events to the price engine and gives typed access
 * to the fields. Tables drive the layout: each Field has a name, kind and precision in
 * kFieldInfos, and the block and grid tables say where it stands. acceptsCharacter filters typing
 * key by key and validate checks the number as a field is left, while the exit handlers record
 * typed rates in the shared WindowState before they ask the engine to recalculate. Engine
 * functions may be unset, and the handlers then skip the call. The controls must exist before the
 * tab order is set and the events are bound.
 */
#include "pricing/sheet.h"

#include <algorithm>
#include <optional>
#include <span>

#include "data/stores.h"
#include "platform/clock.h"
#include "pricing/derived_prices.h"
#include "pricing/dollar_rows.h"
#include "toolkit/application.h"
#include "toolkit/utf8.h"

namespace pravec::pricing {

using toolkit::Control;
using toolkit::ControlKind;

namespace {

// The kind steers two things: M fields show thousands points while F and N do not, and N fields
// refuse a comma while typing.
constexpr FieldKind M = FieldKind::Money;
constexpr FieldKind F = FieldKind::Float;
constexpr FieldKind N = FieldKind::Numeric;

// Keeps the enumerator as text too, and addField names the control with it, so renaming a Field
// also renames its control for lookups by name.
#define PRAVEC_FIELD(name, kind, decimals) \
    FieldInfo {                            \
        Field::name, #name, kind, decimals \
    }

constexpr std::array<FieldInfo, kFieldCount> kFieldInfos{{
    PRAVEC_FIELD(eDolarEntrada, M, 2),
    PRAVEC_FIELD(eDolarEntradaCalculado, M, 2),
    PRAVEC_FIELD(eNF, M, 2),
    PRAVEC_FIELD(ePedido, M, 2),
    PRAVEC_FIELD(eIPI_Entrada, M, 2),
    PRAVEC_FIELD(vIPI_Entrada, F, 4),
    PRAVEC_FIELD(eSubstituicao, M, 2),
    PRAVEC_FIELD(vSubstituicao, F, 4),
    PRAVEC_FIELD(ePIS_Entrada, M, 2),
    PRAVEC_FIELD(vPIS_Entrada, F, 4),
    PRAVEC_FIELD(eCofins_Entrada, M, 2),
    PRAVEC_FIELD(vCofins_Entrada, F, 4),
    PRAVEC_FIELD(eFrete, M, 2),
    PRAVEC_FIELD(vFrete, F, 4),
    PRAVEC_FIELD(eICMS_Entrada, M, 2),
    PRAVEC_FIELD(vICMS_Entrada, F, 4),
    PRAVEC_FIELD(eValorFabrica, F, 3),
    PRAVEC_FIELD(eFilial, M, 2),
    PRAVEC_FIELD(eCAT, F, 2),
    PRAVEC_FIELD(eIPI_Saida, M, 2),
    PRAVEC_FIELD(vIPI_Saida, F, 4),
    PRAVEC_FIELD(eICMS_Saida, M, 2),
    PRAVEC_FIELD(vICMS_Saida, F, 4),
    PRAVEC_FIELD(ePIS_Saida, M, 2),
    PRAVEC_FIELD(vPIS_Saida, F, 4),
    PRAVEC_FIELD(eCofins_Saida, M, 2),
    PRAVEC_FIELD(vCofins_Saida, F, 4),
    PRAVEC_FIELD(eIRPJ, M, 2),
    PRAVEC_FIELD(vIRPJ, F, 4),
    PRAVEC_FIELD(eCSLL, M, 2),
    PRAVEC_FIELD(vCSLL, F, 4),
    PRAVEC_FIELD(eDespesas, M, 2),
    PRAVEC_FIELD(vDespesas, F, 4),
    PRAVEC_FIELD(ePREVIDENCIA, M, 2),
    PRAVEC_FIELD(vPrevidencia, F, 4),
    PRAVEC_FIELD(eCartaoCredito, M, 2),
    PRAVEC_FIELD(vCartaoCredito, F, 4),
    PRAVEC_FIELD(eCusto, M, 2),
    PRAVEC_FIELD(eLucro, M, 2),
    PRAVEC_FIELD(VlCalculado1, M, 2),
    PRAVEC_FIELD(VlCalculado2, M, 2),
    PRAVEC_FIELD(VlCalculado3, M, 2),
    PRAVEC_FIELD(VlCalculado4, M, 2),
    PRAVEC_FIELD(VlBalcao5, M, 2),
    PRAVEC_FIELD(VlBalcao6, M, 2),
    PRAVEC_FIELD(vlAtual1, M, 2),
    PRAVEC_FIELD(vlAtual2, M, 2),
    PRAVEC_FIELD(vlAtual3, M, 2),
    PRAVEC_FIELD(vlAtual4, M, 2),
    PRAVEC_FIELD(VlAtual5, M, 2),
    PRAVEC_FIELD(VlAtual6, M, 2),
    PRAVEC_FIELD(vlVorta1, M, 2),
    PRAVEC_FIELD(vlVorta2, M, 2),
    PRAVEC_FIELD(vlVorta3, M, 2),
    PRAVEC_FIELD(vlVorta4, M, 2),
    PRAVEC_FIELD(VlVorta5, M, 2),
    PRAVEC_FIELD(VlVorta6, M, 2),
    PRAVEC_FIELD(vlrFora1, M, 2),
    PRAVEC_FIELD(vlrFora2, M, 2),
    PRAVEC_FIELD(vlrFora3, M, 2),
    PRAVEC_FIELD(vlrFora4, M, 2),
    PRAVEC_FIELD(eDifBalcao1, M, 2),
    PRAVEC_FIELD(eDifBalcao2, M, 2),
    PRAVEC_FIELD(ePromoNumerica, N, 0),
    PRAVEC_FIELD(ePromoComissao, N, 0),
    PRAVEC_FIELD(eQuantMaxima, N, 0),
    PRAVEC_FIELD(eDolarNegociado, M, 2),
    PRAVEC_FIELD(eDolarCalculado, M, 2),
    PRAVEC_FIELD(eDolarPago, M, 2),
    PRAVEC_FIELD(eDolarRecalculado, M, 2),
}};

#undef PRAVEC_FIELD

// Evaluated while compiling. fieldInfo indexes the table with the enumerator's number, so two
// entries in swapped order would silently give each field the other's control name, kind and
// precision.
constexpr bool fieldsInOrder() {
    for (std::size_t i = 0; i < kFieldInfos.size(); ++i) {
        if (static_cast<std::size_t>(kFieldInfos[i].field) != i)
            return false;
    }
    return true;
}
static_assert(fieldsInOrder(), "the field table follows the order of Field");

}  // namespace

const FieldInfo& fieldInfo(Field f) {
    return kFieldInfos[static_cast<std::size_t>(f)];
}

namespace {

constexpr int kRowHeight = 26;
constexpr int kFieldHeight = 22;
constexpr int kTop = 104;  // first row of the three blocks

// Where a row of the entry or exit block sits: its caption, its rate or value field and, for a
// rate, the amount field beside it.
struct BlockRow {
    Field field;
    const char* caption;
    std::optional<Field> amount;
};

// The order here is the order on screen, and the number of rows also decides where the dollar
// group begins: 104 + 11 × 26 + 8 = 398.
constexpr std::array<BlockRow, 11> kEntryRows{{
    {Field::eDolarEntrada, "Dolar Entrada", {}},
    {Field::eDolarEntradaCalculado, "Dolar Entrada Calculado", {}},
    {Field::eNF, "Nota Fiscal", {}},
    {Field::ePedido, "Pedido", {}},
    {Field::eIPI_Entrada, "IPI", Field::vIPI_Entrada},
    {Field::eSubstituicao, "Subst. Tributária", Field::vSubstituicao},
    {Field::ePIS_Entrada, "PIS", Field::vPIS_Entrada},
    {Field::eCofins_Entrada, "Cofins", Field::vCofins_Entrada},
    {Field::eFrete, "Frete", Field::vFrete},
    {Field::eICMS_Entrada, "ICMS", Field::vICMS_Entrada},
    {Field::eValorFabrica, "Valor de Fábrica", {}},
}};

constexpr std::array<BlockRow, 13> kExitRows{{
    {Field::eFilial, "Valor Filial", {}},
    {Field::eCAT, "CAT", {}},
    {Field::eIPI_Saida, "IPI", Field::vIPI_Saida},
    {Field::eICMS_Saida, "ICMS", Field::vICMS_Saida},
    {Field::ePIS_Saida, "PIS", Field::vPIS_Saida},
    {Field::eCofins_Saida, "Cofins", Field::vCofins_Saida},
    {Field::eIRPJ, "IRPJ", Field::vIRPJ},
    {Field::eCSLL, "Cont. Social (CSLL)", Field::vCSLL},
    {Field::eDespesas, "Despesas", Field::vDespesas},
    {Field::ePREVIDENCIA, "Previdência", Field::vPrevidencia},
    {Field::eCartaoCredito, "Cartão Crédito", Field::vCartaoCredito},
    {Field::eCusto, "Custo de Saída", {}},
    {Field::eLucro, "Lucro", {}},
}};

struct GridRow {
    const char* caption;
    Field calculado, atual, vorta;
    std::optional<Field> fora;
};

constexpr std::array<GridRow, 6> kGridRows{{
    {"A Vista", Field::VlCalculado1, Field::vlAtual1, Field::vlVorta1, Field::vlrFora1},
    {"30 dias", Field::VlCalculado2, Field::vlAtual2, Field::vlVorta2, Field::vlrFora2},
    {"30 60 dias", Field::VlCalculado3, Field::vlAtual3, Field::vlVorta3, Field::vlrFora3},
    {"30 60 90 dias", Field::VlCalculado4, Field::vlAtual4, Field::vlVorta4, Field::vlrFora4},
    {"Balcão I", Field::VlBalcao5, Field::VlAtual5, Field::VlVorta5, {}},
    {"Balcão I I", Field::VlBalcao6, Field::VlAtual6, Field::VlVorta6, {}},
}};

// The editable fields in the order Enter follows.
constexpr std::array<Field, 27> kTabOrder{
    Field::eDolarEntrada,
    Field::eDolarEntradaCalculado,
    Field::eNF,
    Field::ePedido,
    Field::eIPI_Entrada,
    Field::eSubstituicao,
    Field::ePIS_Entrada,
    Field::eCofins_Entrada,
    Field::eFrete,
    Field::eICMS_Entrada,
    Field::eCAT,
    Field::VlCalculado1,
    Field::VlCalculado2,
    Field::VlCalculado3,
    Field::VlCalculado4,
    Field::VlBalcao5,
    Field::VlBalcao6,
    Field::ePromoNumerica,
    Field::ePromoComissao,
    Field::eQuantMaxima,
    Field::eFilial,
    Field::eIPI_Saida,
    Field::eICMS_Saida,
    Field::ePIS_Saida,
    Field::eCofins_Saida,
    Field::eDespesas,
    Field::ePREVIDENCIA,
};

Control& addLabel(toolkit::Form& form, const std::string& name, const std::string& caption,
                  toolkit::Rect r, Control* parent = nullptr) {
    Control& c = form.add(name, ControlKind::Label, parent);
    c.setCaption(caption);
    c.setGeometry(r);
    return c;
}

// Also takes the control out of the Tab path, and validate passes over it because it is read-only.
// setValue still writes to it.
void makeReadOnly(Control& c, toolkit::Color color) {
    c.setReadOnly(true);
    c.setTabStop(false);
    c.setColor(color);
}

// Where the entry and the exit block stand: their title label, the place named in their
// fields' messages, their left edge and the width of their rows' captions.
struct BlockLayout {
    const char* name;
    const char* title;
    int left;
    int captionWidth;
    std::span<const BlockRow> rows;
};

constexpr BlockLayout kEntryBlock{"capEntrada", "Entrada", 10, 150, kEntryRows};
constexpr BlockLayout kExitBlock{"capSaida", "Saída", 345, 140, kExitRows};

}  // namespace

// The order matters at the end: setTabOrder gathers the controls that exist by then, and
// bindEvents comes last so that the starting texts and check marks are set before the sheet's
// handlers are attached. The date is taken once, so all date boxes start on the same day.
CalculationSheet::CalculationSheet(toolkit::Form& form, WindowState& state)
    : form_(form), state_(state) {
    const std::string today = platform::formatDate(platform::today());
    buildHeader(today);
    buildBlock(Block::Entry);
    buildBlock(Block::Exit);
    buildPriceGrid();
    buildPriceSide();
    buildDollarGroup(today);
    setTabOrder();
    bindEvents();
}

// Creates the field's edit box, starts it at 0 in the field's own format ("0,00" for money) and
// registers it in controls_, through which fieldOf later recognises it. The build steps have to
// add each Field, because bindEvents walks through all of them and expects a control for each.
Control& CalculationSheet::addField(Field f, toolkit::Rect r, Control* parent) {
    const FieldInfo& s = fieldInfo(f);
    Control& c = form_.add(s.name, ControlKind::Edit, parent);
    showNumberIn(c, 0, s.decimals, s.kind == FieldKind::Money);
    c.setAlignment(toolkit::Alignment::Right);
    c.setGeometry(r);
    controls_[static_cast<std::size_t>(f)] = &c;
    return c;
}

// The caption is what validate quotes to the user, and the place tells equal captions apart: "IPI
// (Entrada)", "IPI (Saída)" and, for the amount, "IPI (Entrada, valor)".
void CalculationSheet::nameField(Field f, const char* caption, const char* where) {
    captions_[static_cast<std::size_t>(f)] = std::string(caption) + " (" + where + ")";
}

void CalculationSheet::buildHeader(const std::string& today) {
    addLabel(form_, "capLojas", "Loja", {10, 6, 130, 16});
    eLojas_ = &form_.add("eLojas", ControlKind::ComboBox);
    std::vector<std::string> items;
    for (const auto& s : data::kStores)
        items.emplace_back(s.code);
    eLojas_->setItems(std::move(items));
    eLojas_->setGeometry({10, 24, 130, kFieldHeight});
    addLabel(form_, "capCodigo", "Código", {150, 6, 90, 16});
    eCodigo_ = &form_.add("eCodigo", ControlKind::Edit);
    eCodigo_->setText("0");
    eCodigo_->setAlignment(toolkit::Alignment::Right);
    eCodigo_->setGeometry({150, 24, 90, kFieldHeight});
    addLabel(form_, "capData", "Data Atual", {250, 6, 90, 16});
    eData_ = &form_.add("eData", ControlKind::DatePicker);
    eData_->setGeometry({250, 24, 90, kFieldHeight});
    addLabel(form_, "capDataEntrada", "Data Entrada", {350, 6, 90, 16});
    eDataEntrada_ = &form_.add("eDataEntrada", ControlKind::DatePicker);
    eDataEntrada_->setGeometry({350, 24, 90, kFieldHeight});
    eData_->setText(today);
    eDataEntrada_->setText(today);
    // This label is found by name later: chForaClick reads the product's reference code from its
    // caption and does nothing while it is empty.
    addLabel(form_, "lblCodigo", "", {455, 26, 80, 18}).setFont({14, true, toolkit::kBlue});
    lblProduto_ = &addLabel(form_, "lblProduto", "", {540, 26, 720, 18});
    lblProduto_->setFont({14, true, toolkit::kBlue});
    addLabel(form_, "lblItens", "", {10, 50, 1250, 16});
    addLabel(form_, "LabelLucroVorta", "", {790, 66, 240, 16}).setFont({12, true, toolkit::kBlack});
    addLabel(form_, "eBikeUsada", "", {1040, 66, 220, 16}).setFont({12, true, toolkit::kRed});
}

void CalculationSheet::buildBlock(Block block) {
    const BlockLayout& layout = block == Block::Entry ? kEntryBlock : kExitBlock;
    const std::span<const BlockRow> rows = layout.rows;
    addLabel(form_, layout.name, layout.title, {layout.left, kTop - 20, 320, 16})
        .setFont({12, true, toolkit::kBlack});
    const std::string amountWhere = std::string(layout.title) + ", valor";
    // A rate takes 70 and its amount the 85 that start 75 further on, so the pair ends where a
    // single field of 160 does. In the entry block the fields start at 10 + 150 + 5 = 165 and end
    // at 325; in the exit block they run from 490 to 650.
    const int fieldLeft = layout.left + layout.captionWidth + 5;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BlockRow& row = rows[i];
        const int y = kTop + static_cast<int>(i) * kRowHeight;
        addLabel(form_, std::string("cap") + fieldInfo(row.field).name, row.caption,
                 {layout.left, y + 3, layout.captionWidth, 16});
        Control& c = addField(row.field, {fieldLeft, y, row.amount ? 70 : 160, kFieldHeight});
        nameField(row.field, row.caption, layout.title);
        if (row.amount) {
            makeReadOnly(addField(*row.amount, {fieldLeft + 75, y, 85, kFieldHeight}),
                         toolkit::kWhite);
            nameField(*row.amount, row.caption, amountWhere.c_str());
        }
        // These fields start read-only and grey, while the block's other rate and value fields
        // stay editable until LockField closes them. UnlockField can open any of these later.
        switch (row.field) {
            case Field::eValorFabrica:
            case Field::eIRPJ:
            case Field::eCSLL:
            case Field::eCartaoCredito:
            case Field::eCusto:
            case Field::eLucro:
                makeReadOnly(c, toolkit::kLockedGrey);
                break;
            default:
                break;
        }
    }
}

void CalculationSheet::buildPriceGrid() {
    constexpr int kGridLeft = 790;
    constexpr int kColumnWidth = 92;
    const std::array<const char*, 4> columns{"Calculado", "Atual", "Vorta", "Valor p/ fora"};
    const auto x = [](int col) { return kGridLeft + col * (kColumnWidth + 4); };
    for (std::size_t col = 0; col < columns.size(); ++col) {
        addLabel(form_, "capColuna" + std::to_string(col + 1), columns[col],
                 {x(static_cast<int>(col)), kTop - 20, kColumnWidth, 16})
            .setAlignment(toolkit::Alignment::Right);
    }
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        const GridRow& row = kGridRows[i];
        const int y = kTop + static_cast<int>(i) * kRowHeight;
        addLabel(form_, "capLinha" + std::to_string(i + 1), row.caption, {670, y + 3, 115, 16});
        addField(row.calculado, {x(0), y, kColumnWidth, kFieldHeight});
        nameField(row.calculado, row.caption, columns[0]);
        nameField(row.atual, row.caption, columns[1]);
        nameField(row.vorta, row.caption, columns[2]);
        if (row.fora)
            nameField(*row.fora, row.caption, columns[3]);
        makeReadOnly(addField(row.atual, {x(1), y, kColumnWidth, kFieldHeight}),
                     toolkit::kLockedGrey);
        makeReadOnly(addField(row.vorta, {x(2), y, kColumnWidth, kFieldHeight}), toolkit::kSilver);
        if (row.fora) {
            makeReadOnly(addField(*row.fora, {x(3), y, kColumnWidth, kFieldHeight}),
                         toolkit::kDarkGrey);
        }
    }
}

void CalculationSheet::buildPriceSide() {
    // Further fields of the price side.
    int y = kTop + 6 * kRowHeight + 8;
    // y starts at 104 + 6 × 26 + 8 = 268, just under the six grid rows. The lambdas capture it by
    // reference, so each increase moves the controls added after it.
    auto sideField = [&](Field f, const char* caption, int left) -> Control& {
        addLabel(form_, std::string("cap") + fieldInfo(f).name, caption, {left, y + 3, 142, 16});
        captions_[static_cast<std::size_t>(f)] = caption;
        return addField(f, {left + 144, y, 60, kFieldHeight});
    };
    makeReadOnly(sideField(Field::eDifBalcao1, "%. Lucro B1", 670), toolkit::kLockedGrey);
    makeReadOnly(sideField(Field::eDifBalcao2, "% Lucro B2:", 880), toolkit::kLockedGrey);
    y += kRowHeight;
    sideField(Field::ePromoNumerica, "Prom. Numér.", 670);
    sideField(Field::ePromoComissao, "Prom. Comiss.", 880);
    y += kRowHeight;
    sideField(Field::eQuantMaxima, "Qde. Máxima de Venda", 670);
    addLabel(form_, "capAutomatico", "Entrar nas Promoções", {880, y + 3, 142, 16});
    Control& automatico = form_.add("eAutomatico", ControlKind::ComboBox);
    automatico.setItems({"SIM", "NAO"});
    automatico.setGeometry({1024, y, 70, kFieldHeight});

    // Options and commands.
    y += kRowHeight + 6;
    auto check = [&](const char* name, const char* caption, toolkit::Rect r, bool on) {
        Control& c = form_.add(name, ControlKind::CheckBox);
        c.setCaption(caption);
        c.setGeometry(r);
        c.setColor(toolkit::kWhite);
        c.setChecked(on);
        return &c;
    };
    check("chFora", "Exibir valores para fora do Estado", {670, y, 250, 20}, false);
    check("eECommerce", "e-Commerce", {930, y, 110, 20}, false);
    y += 24;
    chPrecoPadrao_ = check("chPrecoPadrao", "Preço Padrão", {670, y, 120, 20}, true);
    chCalculado_ = check("chCalculado", "Exibir calculado", {800, y, 130, 20}, true);
    y += 30;
    auto button = [&](const char* name, const char* caption, int left, int width) -> Control& {
        Control& c = form_.add(name, ControlKind::Button);
        c.setCaption(caption);
        c.setGeometry({left, y, width, 28});
        c.setColor(toolkit::kButtonFace);
        return c;
    };
    // Hidden to agree with chCalculado, which starts checked: calculationSwitch shows the button
    // only when automatic calculation is off, and it runs only on a click.
    button("btCalcular", "Calcular", 670, 90).hide();
    button("btGravar", "Gravar (F5)", 765, 110);
    button("btRepetir", "Repetir (F6)", 880, 110);
    button("Button5", "Automático", 995, 110);
    button("btFlags", "Flags", 1110, 80);
}

void CalculationSheet::buildDollarGroup(const std::string& today) {
    // Below the entry block; shown for imported products only.
    const int dollarTop = kTop + static_cast<int>(kEntryRows.size()) * kRowHeight + 8;
    // The labels, fields and dates of the quotations are children of this group, so their
    // positions count from its corner and they are hidden along with it. The height of 36 + 4 × 26
    // = 140 holds four rows; a fifth in kDollarRows would need more.
    Control& group = form_.add("eDolar", ControlKind::GroupBox);
    group.setCaption(" Cotações ($) ");
    group.setGeometry({10, dollarTop, 330, 36 + 4 * kRowHeight});
    group.setColor(toolkit::kWhite);
    group.hide();
    addLabel(form_, "capDolarValor", "Valor", {110, 16, 90, 16}, &group)
        .setAlignment(toolkit::Alignment::Right);
    addLabel(form_, "capDolarData", "Data da Informação", {208, 16, 118, 16}, &group)
        .setFont({11, false, toolkit::kBlack});
    for (std::size_t i = 0; i < kDollarRows.size(); ++i) {
        const DollarRow& row = kDollarRows[i];
        const int rowTop = 34 + static_cast<int>(i) * kRowHeight;
        addLabel(form_, std::string("cap") + fieldInfo(row.value).name, row.caption,
                 {8, rowTop + 3, 95, 16}, &group);
        addField(row.value, {110, rowTop, 90, kFieldHeight}, &group);
        nameField(row.value, row.caption, "Cotações $");
        // OutOfState looks this box up by row.date to bind its enter handler, so the name has to
        // come from the table.
        Control& date = form_.add(row.date, ControlKind::DatePicker, &group);
        date.setGeometry({210, rowTop, 95, kFieldHeight});
        date.setText(today);
    }
}

void CalculationSheet::setTabOrder() {
    // The store and code, the dates, the editable fields, then the rest.
    std::vector<Control*> order{eLojas_, eCodigo_, eData_, eDataEntrada_};
    for (Field f : kTabOrder)
        order.push_back(&control(f));
    // Appends each remaining top-level control once, labels included. Children of the dollar group
    // are left out, since this order covers only controls without a parent.
    for (const auto& c : form_.controls()) {
        if (c->parent() == nullptr &&
            std::find(order.begin(), order.end(), c.get()) == order.end()) {
            order.push_back(c.get());
        }
    }
    toolkit::Form::setTabOrder(order);
}

void CalculationSheet::bindEvents() {
    // Every field takes only what can be part of a number, and checks what it holds as it is
    // left (a paste bypasses the keys).
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const auto f = static_cast<Field>(i);
        control(f).onKeyPress = [this](Control& c, char32_t& ch) {
            if (!acceptsCharacter(c, ch))
                ch = 0;
        };
        control(f).onValidate = [this, f](Control&) { validate(f); };
    }

    // The engine's functions are looked up when the event happens, so they can be connected after
    // the sheet is built; until then an event changes the state but calculates nothing.
    auto recalculate = [this] {
        if (engine_.RecalculateSheet)
            engine_.RecalculateSheet();
    };
    auto markAndRecalculate = [this, recalculate](Control&) {
        state_.SheetChanged = true;
        recalculate();
    };

    // Rates the user may type over the pipeline's rules (and the entry PIS and Cofins, which no
    // rule sets, remembered for "Repetir"). A repeated rate stays typed until another is typed.
    const std::array<std::pair<Field, TypedRate*>, 5> typed{{
        {Field::eIPI_Entrada, &state_.typedRates.IPI_Entrada},
        {Field::eSubstituicao, &state_.typedRates.Substituicao},
        {Field::ePIS_Entrada, &state_.typedRates.PIS_Entrada},
        {Field::eCofins_Entrada, &state_.typedRates.Cofins_Entrada},
        {Field::eICMS_Entrada, &state_.typedRates.ICMS_Entrada},
    }};
    for (const auto& [field, rates] : typed) {
        // Copies for the handlers: a lambda cannot capture the names of a structured binding in
        // every compiler the program is built with (the fuzz targets' clang).
        const Field f = field;
        auto* const memory = rates;
        control(f).onEnter = [this, f, memory](Control&) { memory->ValueOnEnter = value(f); };
        control(f).onExit = [this, f, memory, markAndRecalculate](Control& c) {
            // This comparison needs the previous exit value, so it precedes the assignment below;
            // the recalculation comes last and finds the flags settled. Entering at 10 and leaving
            // at 12 gives Typed true and ValueOnExit 12. Passing through again without a change
            // gives Typed false, while Repeated is left alone because 12 equals the last exit
            // value.
            if (value(f) != memory->ValueOnExit)
                memory->Repeated = false;
            memory->Typed = value(f) != memory->ValueOnEnter;
            memory->ValueOnExit = value(f);
            markAndRecalculate(c);
        };
    }
    for (Field f :
         {Field::eNF, Field::ePedido, Field::eFrete, Field::eValorFabrica, Field::eFilial,
          Field::eCAT, Field::ePIS_Saida, Field::eCofins_Saida, Field::ePREVIDENCIA, Field::eCusto,
          Field::eLucro, Field::eDolarEntrada, Field::eDolarEntradaCalculado}) {
        control(f).onExit = markAndRecalculate;
    }
    control(Field::eICMS_Saida).onEnter = [this](Control&) {
        const double remembered = state_.typedRates.ICMS_Saida_ValueOnExit;
        // Only a positive rate counts as remembered. If the field was left at 18 and a calculation
        // has since put 12 there, entering it brings 18 back; the exit handler then stores
        // whatever the field holds.
        if (remembered > 0)
            setValue(Field::eICMS_Saida, remembered);
    };
    control(Field::eICMS_Saida).onExit = [this, markAndRecalculate](Control& c) {
        state_.typedRates.ICMS_Saida_ValueOnExit = value(Field::eICMS_Saida);
        markAndRecalculate(c);
    };
    control(Field::eFrete).onEnter = [this, recalculate](Control&) {
        // With a substitution rate the entry ICMS is set to 0, and this happens before the
        // recalculation so that it works with the zero.
        if (value(Field::eSubstituicao) > 0)
            setValue(Field::eICMS_Entrada, 0);
        recalculate();
    };
    // From here on, leaving the substitution field clears Repeated only if its rate differs from
    // the one recorded now.
    eDataEntrada_->onEnter = [this](Control&) {
        // Passing through the entry date takes the substitution rate as typed.
        state_.typedRates.Substituicao.ValueOnExit = value(Field::eSubstituicao);
        state_.OutOfStateDone = false;
    };

    // The price column: the cash price spreads to the term prices, which snap to the standard
    // price points of the price before them.
    control(Field::VlCalculado1).onExit = [this, recalculate](Control&) {
        if (engine_.DeriveTermPrices)
            engine_.DeriveTermPrices();
        recalculate();
    };
    // Each term price is snapped when its own field is left, against the price just before it.
    // Snapping VlCalculado2 therefore does not move VlCalculado3 until that field is left in turn.
    // Without an engine function the price stays as typed.
    auto snapTo = [this](Field f, Field reference) {
        if (engine_.StandardPrice)
            setValue(f, engine_.StandardPrice(value(f), value(reference)));
    };
    control(Field::VlCalculado2).onExit = [this, snapTo](Control&) {
        state_.SheetChanged = true;
        snapTo(Field::VlCalculado2, Field::VlCalculado1);
    };
    control(Field::VlCalculado3).onExit = [snapTo](Control&) {
        snapTo(Field::VlCalculado3, Field::VlCalculado2);
    };
    control(Field::VlCalculado4).onExit = [snapTo](Control&) {
        snapTo(Field::VlCalculado4, Field::VlCalculado3);
    };
    // Writes the second counter price afresh from the first, over whatever the field held, so a
    // price typed in VlBalcao6 lasts only until that field or eDifBalcao2 is entered again.
    auto proposeCounterPrice = [this](Control&) {
        setValue(Field::VlBalcao6,
                 CounterPrice2(value(Field::VlBalcao5), state_.productInfo.IsGroupStore));
    };
    control(Field::VlBalcao6).onEnter = proposeCounterPrice;
    control(Field::eDifBalcao2).onEnter = proposeCounterPrice;
    for (Field f : {Field::VlBalcao5, Field::VlBalcao6, Field::eCusto}) {
        control(f).onChange = [this](Control&) { computeCounterMargins(); };
    }

    // Automatic calculation on or off.
    auto calculationSwitch = [this](Control&) {
        // Both check boxes run this handler, but only chCalculado decides: with it off, the manual
        // button appears and the three commands are disabled. The focus goes to the product code
        // in either case.
        const bool automatic = chCalculado_->checked();
        form_.control("btCalcular").setVisible(!automatic);
        for (const char* name : {"Button5", "btRepetir", "btGravar"}) {
            form_.control(name).setEnabled(automatic);
        }
        eCodigo_->setFocus();
    };
    chCalculado_->onClick = calculationSwitch;
    chPrecoPadrao_->onClick = calculationSwitch;
    form_.control("btCalcular").onClick = [recalculate](Control&) { recalculate(); };
}

// Matches by address, not by name. Boxes that are no Field, such as the product code, give
// nothing, and acceptsCharacter then lets any character through.
std::optional<Field> CalculationSheet::fieldOf(const Control& c) const {
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (controls_[i] == &c)
            return static_cast<Field>(i);
    }
    return std::nullopt;
}

bool CalculationSheet::acceptsCharacter(const Control& c, char32_t ch) const {
    // Control characters such as Backspace lie below 0x20 and must pass, or the field could not be
    // edited from the keyboard.
    if (ch < 0x20)
        return true;
    const auto f = fieldOf(c);
    if (!f)
        return true;
    // The text as it would be, without the thousands points the program wrote.
    std::u32string text = toolkit::decodeUtf8(c.text());
    // Positions count characters, not bytes, hence the decoding above. Both are clamped to the
    // text so that replace never starts past its end. A selection is replaced by the new
    // character, and with nothing selected the character is inserted.
    const auto start = std::min(static_cast<std::size_t>(c.selStart()), text.size());
    const auto length = std::min(static_cast<std::size_t>(c.selLength()), text.size() - start);
    text.replace(start, length, 1, ch);
    // Points vanish before the check, so a typed one is accepted anywhere, and grouping left
    // uneven by an edit does not count.
    std::erase(text, U'.');
    const bool decimals = fieldInfo(*f).kind != FieldKind::Numeric;
    // A minus is allowed only in front, and "-" alone passes as the start of a number. In a Money
    // field holding "1.234,5" a 6 at the end gives "1234,56" and is accepted; a second comma is
    // refused, and a Numeric field refuses even the first.
    std::size_t i = !text.empty() && text[0] == U'-' ? 1 : 0;
    bool comma = false;
    for (; i < text.size(); ++i) {
        if (text[i] == U',' && decimals && !comma) {
            comma = true;
        } else if (text[i] < U'0' || text[i] > U'9') {
            return false;
        }
    }
    return true;
}

void CalculationSheet::validate(Field f) {
    Control& c = control(f);
    if (c.readOnly() || !c.enabled())
        return;
    if (const auto number = readNumber(c.text())) {
        // Rewrites typed text in the field's format: "1234,5" in a Money field becomes "1.234,50".
        // An empty field reads as 0 and so turns into 0 here.
        setValue(f, *number);
        return;
    }
    // Copied before the old text goes back, because the message quotes both the rejected text and
    // the value now standing.
    const std::string typed = c.text();
    c.setText(c.textOnEnter());
    form_.application().dialogs().message(
        "O campo " + caption(f) + " não aceita \"" + typed +
            "\": não é um número. Ficou o valor que tinha, " + c.text() + ".",
        toolkit::MessageType::Warning, toolkit::Buttons::Ok, {}, toolkit::Button::Ok);
}

// An empty field, such as a margin without a value, reads as 0, so callers cannot tell it from a
// real zero here.
double CalculationSheet::value(Field f) const {
    return numberIn(control(f));
}

void CalculationSheet::setValue(Field f, double v) {
    Control& c = control(f);
    // A field's number is rounded to its precision already, and rounds to itself: writing it
    // again changes nothing (a sheet cleared again, the figures a recalculation leaves as they
    // were), and costs no rounding.
    if (c.showsNumber() && c.number() == v)
        return;
    // A figure with more decimals than the field also comes this way: 10,004 against a stored
    // 10,00 compares unequal and is shown as 10,00 again.
    const FieldInfo& s = fieldInfo(f);
    showNumberIn(c, v, s.decimals, s.kind == FieldKind::Money);
}

// Empty text stands for no value, as opposed to a calculated 0; computeCounterMargins uses it when
// the price is 0 and cannot be divided by.
void CalculationSheet::setUndefined(Field f) {
    control(f).setText(std::string());
}

// Closes the field to the user only: setValue still writes to it, so the pipeline can go on
// filling a locked field.
void CalculationSheet::LockField(Field f) {
    Control& c = control(f);
    c.setReadOnly(true);
    c.setColor(toolkit::kLockedGrey);
    c.setTabStop(false);
}

// Reverses all three settings of LockField. The colour becomes white, whichever read-only colour
// the field had before.
void CalculationSheet::UnlockField(Field f) {
    Control& c = control(f);
    c.setReadOnly(false);
    c.setColor(toolkit::kWhite);
    c.setTabStop(true);
}

// Fields made read-only while the sheet was built count as locked too, since both ways set the
// same property.
bool CalculationSheet::locked(Field f) const {
    return control(f).readOnly();
}

std::string CalculationSheet::storeCode() const {
    return eLojas_->text();
}

int CalculationSheet::productCode() const {
    return positiveCode(eCodigo_->text());
}

const std::string& CalculationSheet::productLabel() const {
    return lblProduto_->caption();
}

// Puts the figures back to their starting values. The store and code, the entry date, the dollar
// fields, ePromoComissao and eQuantMaxima are not reset here, and neither are the flags and typed
// rates in the window state.
void CalculationSheet::clear() {
    eData_->setText(platform::formatDate(platform::today()));
    for (Field f : {Field::eNF,
                    Field::ePedido,
                    Field::eIPI_Entrada,
                    Field::vIPI_Entrada,
                    Field::eSubstituicao,
                    Field::vSubstituicao,
                    Field::ePIS_Entrada,
                    Field::vPIS_Entrada,
                    Field::eCofins_Entrada,
                    Field::vCofins_Entrada,
                    Field::eFrete,
                    Field::vFrete,
                    Field::eICMS_Entrada,
                    Field::vICMS_Entrada,
                    Field::eValorFabrica,
                    Field::eFilial,
                    Field::eCAT,
                    Field::eICMS_Saida,
                    Field::vICMS_Saida,
                    Field::eIPI_Saida,
                    Field::vIPI_Saida,
                    Field::ePIS_Saida,
                    Field::vPIS_Saida,
                    Field::eCofins_Saida,
                    Field::vCofins_Saida,
                    Field::eIRPJ,
                    Field::vIRPJ,
                    Field::eCSLL,
                    Field::vCSLL,
                    Field::eDespesas,
                    Field::vDespesas,
                    Field::eCusto,
                    Field::eLucro,
                    Field::ePREVIDENCIA,
                    Field::vPrevidencia,
                    Field::eCartaoCredito,
                    Field::vCartaoCredito,
                    Field::ePromoNumerica}) {
        setValue(f, 0);
    }
    // The out-of-state prices also return to read-only and dark grey, the look buildPriceGrid gave
    // them, in case they had been opened.
    for (Field f : {Field::vlrFora1, Field::vlrFora2, Field::vlrFora3, Field::vlrFora4}) {
        setValue(f, 0);
        control(f).setReadOnly(true);
        control(f).setColor(toolkit::kDarkGrey);
    }
    for (const GridRow& row : kGridRows) {
        setValue(row.atual, 0);
        setValue(row.vorta, 0);
        // One cent, not 0: the margins divide by these prices.
        setValue(row.calculado, 0.01);
    }
    // A pipeline run can lock fields through Run::lock, so these three are opened again rather
    // than left as the last product had them.
    for (Field f : {Field::eICMS_Saida, Field::ePIS_Saida, Field::eCofins_Saida})
        UnlockField(f);
    form_.control("eECommerce").setChecked(false);
    // A margin of 0 is shown in black, whatever the last calculation painted.
    control(Field::eLucro).setFontColor(toolkit::kBlack);
}

// The margin is the share of the price left after cost: cost 150 and price 200 give (1 - 150 /
// 200) × 100 = 25,00, and a cost above the price gives a negative figure. The cost is read once
// and serves both margins.
void CalculationSheet::computeCounterMargins() {
    const double cost = value(Field::eCusto);
    const std::array<std::pair<Field, Field>, 2> margins{{
        {Field::eDifBalcao1, Field::VlBalcao5},
        {Field::eDifBalcao2, Field::VlBalcao6},
    }};
    for (auto [margin, price] : margins) {
        const double p = value(price);
        if (p == 0) {
            setUndefined(margin);
        } else {
            setValue(margin, (1 - cost / p) * 100);
        }
    }
}

int positiveCode(std::string_view text) {
    // Nine digits at most keep the result within a 32-bit int: the largest is 999 999 999, while
    // ten digits could exceed 2 147 483 647.
    if (text.empty() || text.size() > 9)
        return 0;
    int code = 0;
    for (char c : text) {
        // A sign, blank or point anywhere makes the whole result 0, so "12a" is not read as 12.
        // Leading zeros add nothing: "007" gives 7.
        if (c < '0' || c > '9')
            return 0;
        code = code * 10 + (c - '0');
    }
    return code;
}

}  // namespace pravec::pricing
