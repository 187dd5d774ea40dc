/*
 * Fills the calculation sheet with one product, moving the columns of four queries into sheet
 * fields, labels and the shared WindowState. The column names sit in compile-time tables indexed
 * by enums and are resolved against each query, so the reading code picks values by place. Events
 * drive it: entering eCodigo wipes the previous product, Enter there hands the focus to eData, and
 * entering eData runs LoadProduct. The reads depend on their order, as ReadCalculationRecord works
 * from the reference code, prices and costs that ReadProductRow has just put in place.
 * ProductLoaded and ProductOnSheet turn true only at the end, so a load that stops early leaves
 * both false.
 */
#include "product/product_loader.h"

#include <array>
#include <cmath>
#include <string_view>

#include "data/stores.h"
#include "platform/beep.h"
#include "platform/clock.h"
#include "pricing/dollar_rows.h"
#include "pricing/out_of_state.h"
#include "pricing/utils.h"
#include "product/product_info.h"
#include "toolkit/application.h"

namespace pravec::product {

using pricing::Field;
using toolkit::Control;

namespace {

// What the calculation record gives the sheet, column by field.
constexpr std::pair<Field, std::string_view> kCalculationColumns[] = {
    {Field::eNF, "Nota_Fiscal"},
    {Field::ePedido, "Pedido"},
    {Field::eIPI_Entrada, "IPI"},
    {Field::eSubstituicao, "Substituicao"},
    {Field::ePIS_Entrada, "PIS"},
    {Field::eCofins_Entrada, "Cofins"},
    {Field::eFrete, "Frete"},
    {Field::eICMS_Entrada, "ICM_Entrada"},
    {Field::eValorFabrica, "Valor_Fabrica"},
    {Field::eFilial, "Vlr_Filial"},
    {Field::eICMS_Saida, "ICM_Saida"},
    {Field::vSubstituicao, "Vlr_Financeiro"},
    {Field::vPIS_Entrada, "Vlr_PIS"},
    {Field::vPIS_Saida, "Pis_Saida"},
    {Field::vCofins_Entrada, "Vlr_Cofins"},
    {Field::vCofins_Saida, "Cofins_Saida"},
    {Field::vIPI_Entrada, "Vlr_IPI"},
    {Field::vFrete, "Vlr_Frete"},
    {Field::vICMS_Entrada, "Vlr_ICME"},
    {Field::vICMS_Saida, "Vlr_ICMS"},
    {Field::vIPI_Saida, "Vlr_IPI_Saida"},
};

// The calculation record's columns that a load reads: kCalculationColumns', then these.
enum RecordColumn : std::size_t {
    // The table above has 21 entries at places 0 to 20, so CAT is 21, Novo_Calculo 22,
    // Calculo_Lote 23 and the count 24. A new row in the table shifts these by itself, but
    // kRecordColumnsRead in the header must follow.
    cRecordCat = std::size(kCalculationColumns),
    cNovoCalculo,
    cCalculoLote,
    kRecordColumnCount
};

// Built at compile time from the table and the enum, so place i here is the column of
// kCalculationColumns[i]. ReadCalculationRecord relies on that when it uses one index for both.
constexpr std::array<std::string_view, kRecordColumnCount> kRecordColumns = [] {
    std::array<std::string_view, kRecordColumnCount> names{};
    for (std::size_t i = 0; i < std::size(kCalculationColumns); ++i)
        names[i] = kCalculationColumns[i].second;
    names[cRecordCat] = "CAT";
    names[cNovoCalculo] = "Novo_Calculo";
    names[cCalculoLote] = "Calculo_Lote";
    return names;
}();

// The head store's prices and margin: Vorta1 to Vorta6, then Lucro.
constexpr std::array<std::string_view, 7> kHeadStoreColumns = {
    "Vorta1", "Vorta2", "Vorta3", "Vorta4", "Vorta5", "Vorta6", "Lucro"};

// The "Atual" column and the "Calculado" column that starts from it, by price row.
constexpr Field kAtual[] = {Field::vlAtual1, Field::vlAtual2, Field::vlAtual3,
                            Field::vlAtual4, Field::VlAtual5, Field::VlAtual6};
// Entry i must be the same price row here as in kAtual, because ReadProductRow writes one price to
// both with a single index. Rows 5 and 6 use the VlBalcao fields, so the list can't be derived
// from the names.
constexpr Field kCalculado[] = {Field::VlCalculado1, Field::VlCalculado2, Field::VlCalculado3,
                                Field::VlCalculado4, Field::VlBalcao5,    Field::VlBalcao6};
constexpr Field kVorta[] = {Field::vlVorta1, Field::vlVorta2, Field::vlVorta3,
                            Field::vlVorta4, Field::VlVorta5, Field::VlVorta6};
// Only four prices, against six in the lists above; the size of this list also sets how many
// places cQuerma1 takes up in ProductColumn.
constexpr Field kFora[] = {Field::vlrFora1, Field::vlrFora2, Field::vlrFora3, Field::vlrFora4};

// The product row's columns that a load reads, by their place in kProductColumns.
enum ProductColumn : std::size_t {
    cPrecoMinimo,
    cPrecoMinimo2,
    cCodigoReferencia,
    cOrigem,
    cSite,
    // The first of a run: cFlag1 is 5 and the six flags take 5 to 10, which is why the next
    // enumerator is set to cFlag1 + 6. Without that explicit value cFlagAbc would fall on the
    // second flag.
    cFlag1,  // to cFlag6
    cFlagAbc = cFlag1 + 6,
    cIpiSaida,
    cCustoFilial,
    cDespesa,
    cQuerma1,  // one per out-of-state price
    cDolarEntrada = cQuerma1 + std::size(kFora),
    cDolarEntradaCalculado,
    cVorta1,  // one per current price
    cFilo = cVorta1 + std::size(kAtual),
    cCstIcms,
    cCstPis,
    cClasse,
    cNome,
    cFabricante,
    cEstoque,
    cEmbalagem,
    cCor,
    cTipo,
    cCalcAuto,
    cClasseId,
    cQuant1,
    cCod50,  // to cCod90
    cPisSaida = cCod50 + 5,
    cCofinsSaida,
    cCustoSaida,
    cCat,
    // This run starts at 49. With four dollar rows the values take 49 to 52 and the dates 53 to
    // 56, which gives the count of 57 that the header repeats as kProductRowColumns.
    cDollarValue,                                              // one per dollar row
    cDollarDate = cDollarValue + pricing::kDollarRows.size(),  // one per dollar row
    kProductColumnCount = cDollarDate + pricing::kDollarRows.size()
};

// Names are assigned by enumerator, so their order in the SELECT list doesn't matter. Each
// enumerator needs a name here: a forgotten one still compiles and leaves a default string_view at
// its place.
constexpr std::array<std::string_view, kProductColumnCount> kProductColumns = [] {
    std::array<std::string_view, kProductColumnCount> names{};
    names[cPrecoMinimo] = "Preco_Minimo";
    names[cPrecoMinimo2] = "Preco_Minimo2";
    names[cCodigoReferencia] = "Codigo_Referencia";
    names[cOrigem] = "Origem";
    names[cSite] = "Site";
    constexpr const char* flags[] = {"Flag1", "Flag2", "Flag3", "Flag4", "Flag5", "Flag6"};
    for (std::size_t i = 0; i < std::size(flags); ++i)
        names[cFlag1 + i] = flags[i];
    names[cFlagAbc] = "FlagAbc";
    names[cIpiSaida] = "Ipi_Saida";
    names[cCustoFilial] = "Custo_Filial";
    names[cDespesa] = "despesa";
    constexpr const char* querma[] = {"Querma1", "Querma2", "Querma3", "Querma4"};
    // The enum sizes this run by kFora while the names are listed by hand; were the two lengths to
    // differ, names would spill into the next column's place or leave a gap.
    static_assert(std::size(querma) == std::size(kFora));
    for (std::size_t i = 0; i < std::size(querma); ++i)
        names[cQuerma1 + i] = querma[i];
    names[cDolarEntrada] = "Dolar_Entrada";
    names[cDolarEntradaCalculado] = "Dolar_Entrada_Calculado";
    constexpr const char* vorta[] = {"Vorta1", "Vorta2", "Vorta3", "Vorta4", "Vorta5", "Vorta6"};
    static_assert(std::size(vorta) == std::size(kAtual));
    for (std::size_t i = 0; i < std::size(vorta); ++i)
        names[cVorta1 + i] = vorta[i];
    names[cFilo] = "Filo";
    names[cCstIcms] = "CST_ICMS";
    names[cCstPis] = "CST_PIS";
    names[cClasse] = "Classe";
    names[cNome] = "Nome";
    names[cFabricante] = "Fabricante";
    names[cEstoque] = "Estoque";
    names[cEmbalagem] = "Embalagem";
    names[cCor] = "Cor";
    names[cTipo] = "Tipo";
    names[cCalcAuto] = "Calc_Auto";
    names[cClasseId] = "Classe_id";
    names[cQuant1] = "Quant1";
    constexpr const char* cods[] = {"cod50", "cod60", "cod70", "cod80", "cod90"};
    for (std::size_t i = 0; i < std::size(cods); ++i)
        names[cCod50 + i] = cods[i];
    names[cPisSaida] = "Pis_Saida";
    names[cCofinsSaida] = "Cofins_Saida";
    names[cCustoSaida] = "Custo_Saida";
    names[cCat] = "Cat";
    // Value and date names come from the same entry of kDollarRows, so i means the same dollar row
    // in both runs and in dollarDates_.
    for (std::size_t i = 0; i < pricing::kDollarRows.size(); ++i) {
        names[cDollarValue + i] = pricing::kDollarRows[i].column;
        names[cDollarDate + i] = pricing::kDollarRows[i].dateColumn;
    }
    return names;
}();

// "#,###,###,###": grouped digits, nothing at all for 0.
std::string groupedCount(double value) {
    // Rounding comes before the test for zero, so 0.4 gives an empty text rather than "0", while
    // 1234.6 is formatted as 1235.
    const double whole = std::round(value);
    return whole == 0 ? std::string() : pricing::formatNumber(whole, 0, true);
}

std::string today() {
    return platform::formatDate(platform::today());
}

}  // namespace

// The handlers bound below capture this, so the loader must stay at its address and outlive the
// events of those controls. The NamedControl members are built from form_, which therefore has to
// remain declared before them.
ProductLoader::ProductLoader(pricing::CalculationSheet& sheet, const View& view,
                             data::Database& database, toolkit::StatusLine& status,
                             LoadSteps& steps)
    : sheet_(sheet),
      state_(sheet.state()),
      form_(sheet.form()),
      view_(view),
      database_(database),
      status_(status),
      steps_(steps),
      headStoreColumns_(kHeadStoreColumns),
      productColumns_(kProductColumns),
      recordColumns_(kRecordColumns) {
    // The header can't see the enums of this file and states the two sizes as plain numbers; these
    // checks stop the build when a column is added on one side only.
    static_assert(kProductColumnCount == kProductRowColumns);
    static_assert(kRecordColumnCount == kRecordColumnsRead);
    Control& codigo = sheet_.eCodigo();
    codigo.onEnter = [this](Control& c) { eCodigoEnter(c); };
    codigo.onKeyPress = [this](Control& c, char32_t& key) { eCodigoKeyPress(c, key); };
    codigo.onExit = [this](Control& c) { eCodigoExit(c); };
    // Entering eData is what starts a load, however the focus got there: by Enter in eCodigo, by
    // the mouse or from code.
    sheet_.eData().onEnter = [this](Control&) { LoadProduct(); };
    lblCodigo_->onClick = [this](Control& c) { lblCodigoClick(c); };
    sheet_.lblProduto().onClick = [this](Control& c) { lblCodigoClick(c); };
}

data::Query& ProductLoader::read(std::string sql) {
    // Counted before the query is handed out, so a statement that later fails to open is still in
    // statementCount().
    ++statements_;
    return database_.read(std::move(sql));
}

// Takes the window back to having no product. The two flags fall first, so the steps that follow
// already run with no product counted as loaded.
void ProductLoader::eCodigoEnter(Control&) {
    form_.application().setCursor(toolkit::Cursor::Default);
    state_.ProductLoaded = false;
    state_.ProductOnSheet = false;
    steps_.DisablePromotionPanel();

    Control& btGravar = *btGravar_;
    Control& btRepetir = *btRepetir_;
    btGravar.setEnabled(false);
    btRepetir.setEnabled(false);

    view_.Panel1.setDockedTop(true);
    if (view_.panCompras.visible()) {
        view_.panCompras.hide();
        sheet_.eDataEntrada().setFocus();
    }

    view_.Button7.setEnabled(false);
    btCalcular_->setEnabled(false);

    // Rates typed for the previous product must not carry over to the next one, so all of them go
    // here; LoadProduct itself empties only two.
    state_.typedRates = {};
    state_.loaded.Cat = 0;

    view_.Panel1.hide();
    view_.panEmbalagem.hide();
    btFlags_->setEnabled(false);
    pricing::LoadedProduct& loaded = state_.loaded;
    // LoadProduct zeroes the two baselines but not the flags, which hold these zeros until
    // ReadProductRow has found a row.
    loaded.Flag1 = loaded.Flag2 = loaded.Flag3 = loaded.Flag4 = loaded.Flag5 = loaded.Flag6 = 0;
    loaded.FlagAbc.clear();

    steps_.ClearFooter();
    for (Control* c :
         {&*eBikeUsada_, &view_.Label61, &view_.Label57, &view_.Label30, &*LabelLucroVorta_})
        c->setCaption("");
    eAutomatico_->setItemIndex(-1);

    sheet_.clear();
    view_.Label1.setCaption("");

    state_.productInfo.StoreCode = sheet_.storeCode();
    // Lowered after sheet_.clear(), so that whatever the clearing does to the mark, an empty sheet
    // ends up unchanged.
    state_.SheetChanged = false;

    for (Control* c : {&view_.Grupo, &btGravar, &btRepetir, &*Button5_})
        c->repaint();
}

// Lets through digits, Backspace, Enter and Escape. The key is passed by reference, and setting it
// to 0 drops any other character before it reaches the text.
void ProductLoader::eCodigoKeyPress(Control& sender, char32_t& key) {
    const bool digit = key >= U'0' && key <= U'9';
    if (!digit && key != toolkit::chars::Backspace && key != toolkit::chars::Enter &&
        key != toolkit::chars::Escape) {
        key = 0;
        return;
    }
    if (key == toolkit::chars::Escape)
        sender.selectAll();
    if (key == toolkit::chars::Enter) {
        // This zero holds only in a batch run: outside one, LoadProduct puts 6.00 in its place
        // before ReadCalculationRecord can use it.
        state_.productInfo.DefaultEntryIcms = 0;
        // The date has to be in place before the focus moves, since entering eData runs the load.
        sheet_.eData().setText(today());
        sheet_.eData().setFocus();
    }
}

void ProductLoader::eCodigoExit(Control& sender) {
    // With no valid code in the field the footer is left as it is.
    if (pricing::positiveCode(sender.text()) > 0)
        steps_.ClearFooter();
}

// Serves the clicks of both labels. The caption of lblCodigo ends in a blank that ReadProductRow
// adds, and DigitsOnly removes it. The code is only typed in here; loading waits for the focus to
// reach eData.
void ProductLoader::lblCodigoClick(Control&) {
    Control& codigo = sheet_.eCodigo();
    codigo.setText(pricing::DigitsOnly(lblCodigo_->caption()));
    codigo.setFocus();
    codigo.selectAll();
}

void ProductLoader::LoadProduct() {
    Control& codigo = sheet_.eCodigo();
    // Checked before anything is reset, so entering eData without a valid code changes nothing on
    // the sheet and just sends the clerk back to eCodigo.
    if (pricing::positiveCode(codigo.text()) == 0) {
        codigo.setFocus();
        return;
    }

    view_.Button7.setEnabled(true);
    btCalcular_->setEnabled(true);
    // Lowered before the first exit below: a missing store, an unknown code or a database error
    // then all leave the window without a loaded product.
    state_.ProductLoaded = false;
    state_.ProductOnSheet = false;
    steps_.DisablePromotionPanel();
    view_.Panel1.hide();
    eDolar_->hide();
    sheet_.clear();

    pricing::LoadedProduct& loaded = state_.loaded;
    loaded.Flag2Baseline = 0;
    loaded.Flag1Baseline = 0;
    loaded.Ipi_Saida = 0;
    // Today is the starting value of the dollar dates. ReadProductRow replaces it only for an
    // imported product with a negotiated dollar, so in other cases today stays.
    const std::string date = today();
    for (const toolkit::NamedControl& picker : dollarDates_)
        picker->setText(date);
    eECommerce_->setChecked(false);
    btFlags_->setEnabled(true);
    // Locked for each load and opened again by ReadProductRow when the origin is 1; otherwise an
    // imported product would leave them open for the next one.
    sheet_.control(Field::eDolarEntrada).setEnabled(false);
    sheet_.control(Field::eDolarEntradaCalculado).setEnabled(false);
    for (std::string* cod :
         {&loaded.cod50, &loaded.cod60, &loaded.cod70, &loaded.cod80, &loaded.cod90}) {
        cod->clear();
    }

    // An index below 0 means that no store is chosen. The load can't go on without one, because
    // the reads and notices below depend on storeCode().
    Control& lojas = sheet_.eLojas();
    if (lojas.itemIndex() < 0) {
        form_.application().dialogs().error("Escolha uma loja");
        lojas.setFocus();
        return;
    }

    for (const toolkit::NamedControl* c : {&btGravar_, &btRepetir_, &Button5_})
        (*c)->repaint();

    // A batch run skips the last user, the visit to the head store and the origin notice further
    // down. DefaultEntryIcms then keeps the value it had; outside a batch it becomes 6.00, the
    // rate used when the product has no calculation record.
    if (!state_.CalculoEmLote) {
        ShowLastCalculationUser();
        ReadHeadStorePrices();
        state_.productInfo.DefaultEntryIcms = 6.00;
    }

    // Must come before the origin notice, which needs productInfo, and before
    // ReadCalculationRecord, which needs the label and the prices written here.
    if (!ReadProductRow()) {
        platform::beep();
        form_.application().dialogs().error("Código não encontrado");
        codigo.setFocus();
        return;
    }

    if (!state_.CalculoEmLote) {
        pricing::ShowOriginNotice(sheet_.storeCode(), state_.productInfo, sheet_.productLabel(),
                                  form_.application().dialogs());
    }

    ReadCalculationRecord();

    // The store's radio button is checked first because FillStoreFooter goes by the checked
    // button. An unknown store, or a button that the form lacks, leaves the choice as it was.
    if (view_.eRodape.checked()) {
        if (const auto store = data::findStore(sheet_.storeCode())) {
            if (Control* button = form_.find(store->footerButton))
                button->setChecked(true);
        }
        view_.Panel1.hide();
        steps_.FillStoreFooter();
    }
    // The text is that of the item ReadProductRow selected from Calc_Auto. The strip is filled in
    // either case; only the enabling depends on "SIM".
    if (eAutomatico_->text() == "SIM")
        steps_.EnablePromotionPanel();
    steps_.FillPromotionPanel();

    // Emptied after the record has filled the sheet and before the recalculation, so that it
    // doesn't meet entry rates typed before this load.
    state_.typedRates.ICMS_Entrada = {};
    state_.typedRates.Substituicao = {};
    sheet_.computeCounterMargins();
    // The callable is tested before the call, as the engine may have none connected.
    if (chCalculado_->checked())
        if (const auto& recalculate = sheet_.engine().RecalculateSheet)
            recalculate();

    // The load is over: its last progress text must not stay on the status line.
    view_.Panel1.hide();
    // Both flags are set before the last step is told, so whatever it runs already finds the
    // product loaded.
    state_.ProductLoaded = true;
    state_.ProductOnSheet = true;
    steps_.ProductLoaded();
}

void ProductLoader::ShowLastCalculationUser() {
    status("Verificando último cálculo do produto");
    // The statement sorts by data_hora, newest first, and takes one row, so the label shows the
    // latest calculation of the typed code.
    data::Query& q = read(kLastCalculationUserSql);
    q.param("Codigo").setInt(sheet_.productCode());
    q.open();
    view_.Label57.setCaption("Último Cálculo: " + q.field("Usuario").asString() + " em " +
                             q.field("data_hora").asString());
    state_.SheetChanged = false;
}

void ProductLoader::ReadHeadStorePrices() {
    // Noted before the connection moves, as this is the path the end of the method goes back to.
    // When the connection is already on the head store no move is made.
    database_.HomeDatabase = database_.AIBZEPH.databaseName();
    status("Colhendo informações da Vorta");
    if (!database_.IsHeadStoreDatabase())
        database_.pointAt(database_.StorePath(data::kHeadStore));

    data::Query& q = read(kHeadStorePricesSql);
    q.param("Codigo").setInt(sheet_.productCode());
    q.open();
    Control& lucro = *LabelLucroVorta_;
    // No row comes back unless the code is in both Produtos and Calculo. The six prices are then
    // set to 0, so that those of an earlier product don't stay beside the new one.
    if (q.eof()) {
        for (Field f : kVorta)
            sheet_.setValue(f, 0);
        lucro.setCaption("Produtos não calculado na Vorta");
    } else {
        // Six prices and the margin make seven columns; the margin is therefore at place 6, which
        // is std::size(kVorta).
        static_assert(std::size(kVorta) + 1 == kHeadStoreColumns.size());
        headStoreColumns_.resolve(q);
        for (std::size_t i = 0; i < std::size(kVorta); ++i)
            sheet_.setValue(kVorta[i], headStoreColumns_.field(q, i).asDouble());
        lucro.setCaption("Lucro Vorta: " +
                         pricing::formatNumber(
                             headStoreColumns_.field(q, std::size(kVorta)).asDouble(), 2, true));
    }
    q.close();

    // Goes back only if the chosen store is another one. With the head store chosen, the
    // connection is already where the product row must be read.
    if (sheet_.storeCode() != data::kHeadStore && database_.IsHeadStoreDatabase())
        database_.pointAt(database_.HomeDatabase);
}

// Returns false before touching the sheet or the loaded product. The statement joins the reference
// product with an inner join, so a typed code whose Codigo_Referencia has no row of its own also
// counts as not found.
bool ProductLoader::ReadProductRow() {
    status("Obtendo informações do produto");
    data::Query& q = read(kProductRowSql);
    q.param("Codigo").setInt(sheet_.productCode());
    q.open();
    if (q.eof())
        return false;

    pricing::LoadedProduct& loaded = state_.loaded;
    pricing::ProductInfo& info = state_.productInfo;
    const std::string store = sheet_.storeCode();
    // Has to run before the lambdas below are used, since they look columns up by their resolved
    // place.
    productColumns_.resolve(q);
    const auto column = [this, &q](std::size_t c) -> const data::Value& {
        return productColumns_.field(q, c);
    };
    const auto text = [&column](std::size_t c) { return column(c).asString(); };
    const auto number = [&column](std::size_t c) { return column(c).asDouble(); };
    const auto integer = [&column](std::size_t c) { return column(c).asInt(); };

    // a. The minimum prices of the family.
    loaded.Preco_Minimo = number(cPrecoMinimo);
    loaded.Preco_Minimo2 = number(cPrecoMinimo2);

    // The origin as the batch row being checked will leave it.
    const std::optional<pricing::FamilyOrigin>& ahead = state_.OrigemLote;
    // Applies only if the batch row concerns this product's family. With family 1234567 and origin
    // 1 pending, a product of that family stored with origin 0 is loaded as imported, dollar
    // fields included; a product of another family keeps its stored origin.
    const bool originAhead = ahead && ahead->family == integer(cCodigoReferencia);
    const int origin = originAhead ? ahead->origin : integer(cOrigem);

    // b. Imported products show their dollar quotations; the stored dates count only once a
    // negotiated dollar is there.
    if (origin == 1) {
        eDolar_->show();
        sheet_.control(Field::eDolarEntrada).setEnabled(true);
        sheet_.control(Field::eDolarEntradaCalculado).setEnabled(true);
        for (std::size_t i = 0; i < pricing::kDollarRows.size(); ++i)
            sheet_.setValue(pricing::kDollarRows[i].value, number(cDollarValue + i));
        // Read back from the sheet, so the loop that fills the dollar values has to come first.
        if (sheet_.value(Field::eDolarNegociado) > 0) {
            for (std::size_t i = 0; i < pricing::kDollarRows.size(); ++i) {
                dollarDates_[i]->setText(platform::formatDate(column(cDollarDate + i).asDate()));
            }
        }
        for (Field f : {Field::eIPI_Saida, Field::ePIS_Saida, Field::eCofins_Saida,
                        Field::eDespesas, Field::eCusto}) {
            Control& c = sheet_.control(f);
            c.setReadOnly(false);
            c.setColor(toolkit::kLockedGrey);
            c.setTabStop(false);
        }
    }

    // c. The web-shop mark.
    eECommerce_->setChecked(text(cSite) == "S");

    // d, e. Flags, exit IPI and branch cost as loaded.
    loaded.Flag1 = integer(cFlag1 + 0);
    loaded.Flag2 = integer(cFlag1 + 1);
    loaded.Flag3 = integer(cFlag1 + 2);
    loaded.Flag4 = integer(cFlag1 + 3);
    loaded.Flag5 = integer(cFlag1 + 4);
    loaded.Flag6 = integer(cFlag1 + 5);
    loaded.FlagAbc = text(cFlagAbc);
    loaded.Ipi_Saida = number(cIpiSaida);
    // Copied from the flags just read, so flag and baseline are equal when the load ends, and a
    // later difference shows that the flag was altered.
    loaded.Flag2Baseline = loaded.Flag2;
    loaded.Flag1Baseline = loaded.Flag1;
    loaded.Custo_Filial = number(cCustoFilial);

    // f, g.
    sheet_.setValue(Field::eDespesas, integer(cDespesa));
    // The pairing is crossed: Flag2 belongs to ePromoNumerica and Flag1 to ePromoComissao.
    sheet_.setValue(Field::ePromoNumerica, loaded.Flag2);
    sheet_.setValue(Field::ePromoComissao, loaded.Flag1);

    // h. The commands the rights allow.
    const bool permCalculo = state_.rights.PermCalculo;
    // Saving and repeating need both the right and the checked chCalculado, while Button5 needs
    // the right alone. The restricted-promotion check follows because it works on buttons already
    // set.
    const bool automatic = chCalculado_->checked();
    btGravar_->setEnabled(permCalculo && automatic);
    btRepetir_->setEnabled(permCalculo && automatic);
    Button5_->setEnabled(permCalculo);
    steps_.CheckRestrictedPromotions();

    // i, j. The out-of-state prices; FERNOG edits those of its normal products.
    loaded.Codigo_Referencia = integer(cCodigoReferencia);
    for (std::size_t i = 0; i < std::size(kFora); ++i)
        sheet_.setValue(kFora[i], number(cQuerma1 + i));
    const int code = sheet_.productCode();
    // Codes from 5000000 up fall in the ranges that the product statement joins as cod50 to cod90.
    // At this store 1234567 gets editable prices, while 5123456 is left untouched here.
    if (store == "FERNOG" && code >= 1000000 && code <= 4999999) {
        // Editable, and white as every field the clerk may type into.
        for (Field f : kFora) {
            sheet_.control(f).setReadOnly(false);
            sheet_.control(f).setColor(toolkit::kWhite);
        }
    }

    // k.
    sheet_.setValue(Field::eDolarEntrada, number(cDolarEntrada));
    sheet_.setValue(Field::eDolarEntradaCalculado, number(cDolarEntradaCalculado));

    // l. The current prices, which are also where the prices to calculate start.
    for (std::size_t i = 0; i < std::size(kAtual); ++i) {
        // One price goes to both columns. VlCalculado1 is used again for the margin below and for
        // the expenses in ReadCalculationRecord, so this loop must run before them.
        const double price = number(cVorta1 + i);
        sheet_.setValue(kAtual[i], price);
        sheet_.setValue(kCalculado[i], price);
    }

    // m, n.
    info.Origin = origin;
    info.Filo = text(cFilo);
    loaded.CST_ICMS = text(cCstIcms);
    loaded.CST_PIS = text(cCstPis);
    loaded.Classe = text(cClasse);
    loaded.Nome = text(cNome);

    // o, p, q. The labels.
    lblCodigo_->setCaption(text(cCodigoReferencia) + " ");
    sheet_.lblProduto().setCaption(loaded.Nome + " " + text(cFabricante));
    // The origin shown is the one the load works with: the pending batch origin if it applies,
    // otherwise the stored text.
    lblItens_->setCaption(
        "ESTOQUE: " + text(cEstoque) + "  -  " + "EMBALAGEM: " + text(cEmbalagem) + "  -  " +
        "COR: " + text(cCor) + "  -  " + "FILO: " + info.Filo + "  -  " + "TIPO: " + text(cTipo) +
        "  -  " + "ORIGEM: " + (originAhead ? std::to_string(origin) : text(cOrigem)) + "  -  " +
        "CST ICMS: " + loaded.CST_ICMS + "  -  " + "CST PIS/COFINS: " + loaded.CST_PIS + "  ");

    // r. Whether the product enters the promotions.
    Control& automatico = *eAutomatico_;
    const std::string calcAuto = text(cCalcAuto);
    // Stays -1, no selection, when the stored text matches no item; the promotion panel is then
    // not enabled. A missing Calc_Auto arrives as 'SIM' from the statement.
    int item = -1;
    for (std::size_t i = 0; i < automatico.items().size(); ++i) {
        if (automatico.items()[i] == calcAuto)
            item = static_cast<int>(i);
    }
    automatico.setItemIndex(item);

    // s. Used bicycles.
    state_.IsUsedBike = integer(cClasseId) == 1016;
    // The caption is only ever set here, never emptied; entering eCodigo is what clears it for the
    // next product.
    if (state_.IsUsedBike)
        eBikeUsada_->setCaption("- BICICLETA USADA -");

    // t. The kind of product.
    SetClassFlags(info, sheet_.productLabel(), loaded.Nome);

    // u. The stock label of the promotion strip.
    if (Control* label15 = label15_.find())
        label15->setCaption(groupedCount(number(cEstoque)));

    // v, w.
    sheet_.setValue(Field::eQuantMaxima, integer(cQuant1));
    // The codes of the family's copies, one for each range of a million: cod50 from 5000000 to
    // 5999999, up to cod90 from 9000000 to 9999999.
    loaded.cod50 = text(cCod50 + 0);
    loaded.cod60 = text(cCod50 + 1);
    loaded.cod70 = text(cCod50 + 2);
    loaded.cod80 = text(cCod50 + 3);
    loaded.cod90 = text(cCod50 + 4);

    // x, y. Exit rates, exit cost and the margin over the cash price.
    sheet_.setValue(Field::ePIS_Saida, number(cPisSaida));
    sheet_.setValue(Field::eCofins_Saida, number(cCofinsSaida));
    sheet_.setValue(Field::eCusto, number(cCustoSaida));
    // Cost and cash price are both taken from the sheet, so the margin agrees with the figures
    // shown there; each must be set before this point.
    const double cash = sheet_.value(Field::VlCalculado1);
    sheet_.setValue(Field::eLucro, pricing::MarginPercent(sheet_.value(Field::eCusto), cash));

    // z. The CAT: only SOLMI keeps the loaded one.
    loaded.Cat = number(cCat);
    // loaded.Cat keeps the row's value whatever the sheet shows. With 80 in the row, SOLMI shows
    // 80 and another store 100; with 0 in the row, SOLMI shows 100 as well.
    sheet_.setValue(Field::eCAT, loaded.Cat);
    if (store != "SOLMI" || loaded.Cat == 0)
        sheet_.setValue(Field::eCAT, 100);
    return true;
}

void ProductLoader::ReadCalculationRecord() {
    status("Verificando último cálculo do produto");
    data::Query& q = read(kCalculationRecordSql);
    // The key is the reference code that ReadProductRow wrote to the label, not the code typed in
    // eCodigo. The label ends in a blank, hence the trimming.
    q.param("Codigo").setString(pricing::TrimBlanks(lblCodigo_->caption()));
    q.open();
    recordColumns_.resolve(q);

    // Rounded before the comparison: 0.4 becomes 0 and is replaced by the record's CAT, while 0.5
    // becomes 1 and is kept.
    if (std::lround(sheet_.value(Field::eCAT)) < 1)
        sheet_.setValue(Field::eCAT, recordColumns_.field(q, cRecordCat).asInt());

    Control& label30 = view_.Label30;
    // Hidden before the test for an empty result, so a product without a record doesn't show the
    // marks of the one before.
    label30.hide();
    if (q.eof()) {
        // Without a record the sheet gets only the default entry rate and today's date; the branch
        // cost and expense steps below are not reached.
        sheet_.setValue(Field::eICMS_Entrada, state_.productInfo.DefaultEntryIcms);
        sheet_.eDataEntrada().setText(today());
        return;
    }

    const bool novo = recordColumns_.field(q, cNovoCalculo).asString() == "S";
    const bool lote = recordColumns_.field(q, cCalculoLote).asString() == "S";
    // The dash appears only between two marks: both set give "NOVO CÁLCULO - CÁLCULO EM LOTE", one
    // gives its own text, and none gives an empty caption.
    label30.setCaption(std::string(novo ? "NOVO CÁLCULO" : "") + (novo && lote ? " - " : "") +
                       (lote ? "CÁLCULO EM LOTE" : ""));
    label30.show();

    for (std::size_t i = 0; i < std::size(kCalculationColumns); ++i)
        sheet_.setValue(kCalculationColumns[i].first, recordColumns_.field(q, i).asDouble());

    pricing::LoadedProduct& loaded = state_.loaded;
    // The record's branch cost wins if it isn't 0; otherwise the sheet takes the product row's.
    // Either way the sheet and loaded.Custo_Filial agree afterwards.
    if (sheet_.value(Field::eFilial) != 0) {
        loaded.Custo_Filial = sheet_.value(Field::eFilial);
    } else {
        sheet_.setValue(Field::eFilial, loaded.Custo_Filial);
    }

    // Set to 0 first, so that a product without expenses keeps no earlier amount. With a price of
    // 200.00 and expenses of 5 percent the amount is 200 * 5 / 100 = 10.00.
    sheet_.setValue(Field::vDespesas, 0);
    if (sheet_.value(Field::eDespesas) > 0) {
        sheet_.setValue(Field::vDespesas,
                        sheet_.value(Field::VlCalculado1) * sheet_.value(Field::eDespesas) / 100);
    }
}

}  // namespace pravec::product
