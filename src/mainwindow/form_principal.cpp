#include "mainwindow/form_principal.h"

#include <algorithm>
#include <string_view>

#include "data/permissions.h"
#include "mainwindow/error_log.h"
#include "platform/cleanup.h"
#include "platform/paths.h"
#include "pricing/price_data.h"

namespace pravec::mainwindow {

using pricing::Field;
using toolkit::Control;
using toolkit::ControlKind;

namespace {

// An error as the log keeps it: the clerk's message, and the database client's own text after it.
std::string logText(const std::exception& error) {
    const auto* database = dynamic_cast<const data::DatabaseError*>(&error);
    if (database == nullptr || database->detail().empty())
        return error.what();
    return std::string(error.what()) + "\n" + database->detail();
}

// The numeric fields that share the window's key handler.
constexpr std::string_view kKeyPressFields[] = {
    "eCartaoCredito",
    "eCAT",
    "eCofins_Entrada",
    "eCofins_Saida",
    "eCusto",
    "eData",
    "eDataEntrada",
    "eDespesas",
    "eDifBalcao1",
    "eDifBalcao2",
    "eDolarCalculado",
    "eDolarEntrada",
    "eDolarEntradaCalculado",
    "eDolarNegociado",
    "eDolarPago",
    "eDolarRecalculado",
    "eFilial",
    "eFrete",
    "eICMS_Entrada",
    "eICMS_Saida",
    "eIPI_Entrada",
    "eIPI_Saida",
    "eIRPJ",
    "eLucro",
    "eNF",
    "ePedido",
    "ePIS_Entrada",
    "ePIS_Saida",
    "ePREVIDENCIA",
    "ePromoNumerica",
    "eQuantMaxima",
    "eSubstituicao",
    "eValorFabrica",
    "vlAtual1",
    "vlAtual2",
    "vlAtual3",
    "vlAtual4",
    "VlAtual5",
    "VlAtual6",
    "VlBalcao5",
    "VlBalcao6",
    "VlCalculado1",
    "VlCalculado2",
    "VlCalculado3",
    "VlCalculado4",
    "vlrFora1",
    "vlrFora2",
    "vlrFora3",
    "vlrFora4",
    "vlVorta1",
    "vlVorta2",
    "vlVorta3",
    "vlVorta4",
    "VlVorta5",
    "VlVorta6",
};

// The fields whose exit is the window's shared exit handler.
constexpr std::string_view kSharedExitFields[] = {
    "eData",    "vlAtual1", "vlAtual2", "vlAtual3", "vlAtual4", "VlAtual5", "VlAtual6",
    "vlVorta1", "vlVorta2", "vlVorta3", "vlVorta4", "VlVorta5", "VlVorta6",
};

const char* const kAdministratorNotice =
    "Para mais informações fale com o Administrador do Sistema";

}  // namespace

// What the modules ask of each other, answered by the module that does it.
class TFormPrincipal::ModuleLinks final : public product::ProductLoader::LoadSteps,
                                          public saving::Saving::SaveSteps,
                                          public batch::BatchCommand::RunSteps {
  public:
    explicit ModuleLinks(TFormPrincipal& window) : w_(window) {}

    void ClearFooter() override { w_.footer_->ClearFooter(); }
    void FillStoreFooter() override { w_.footer_->FillStoreFooter(); }
    void DisablePromotionPanel() override { w_.promotionPanel_->DisablePromotionPanel(); }
    void EnablePromotionPanel() override { w_.promotionPanel_->EnablePromotionPanel(); }
    void FillPromotionPanel() override { w_.promotionPanel_->FillPromotionPanel(); }
    void CheckRestrictedPromotions() override { w_.flags_->ApplyPromotionRestriction(); }
    // What the save checks against: the family as loaded.
    void ProductLoaded() override { w_.saving_->RememberFamily(); }

    void UpsertPromotionRow(data::Transaction& transaction,
                            const saving::TableWrite& row) override {
        w_.promotionPanel_->UpsertPromotionRow(transaction, row);
    }
    // "Repetir (F6)" repeats the entry data of the last save.
    void Saved() override { w_.repeat_->KeepEntryData(); }

    // The batch list left with "Executar", or simulated, runs through the sheet and the save.
    void Executar(batch::BatchRun& run) override { w_.batchRunner_->Executar(run); }
    void Simular(const batch::BatchRun& run, double maxDropPercent) override {
        w_.batchRunner_->Simular(run, maxDropPercent);
    }

  private:
    TFormPrincipal& w_;
};

TFormPrincipal::TFormPrincipal(toolkit::Application& app)
    : app_(app), form_(std::make_unique<toolkit::Form>(app, "FormPrincipal")) {
    form_->setColor(toolkit::kWhite);
    form_->setBorderless(true);
    form_->setMaximized(true);
    form_->setGeometry({0, 0, 1280, 800});
    sheet_ = std::make_unique<pricing::CalculationSheet>(*form_, state_);
    createControls();
    bindSharedHandlers();
    composeModules();
    FormCreate();
}

TFormPrincipal::~TFormPrincipal() {
    // The application outlives its windows: a handler of this window must not outlive it.
    app_.removeErrorHandler(this);
}

void TFormPrincipal::createControls() {
    toolkit::Form& f = *form_;
    auto label = [&](const char* name, toolkit::Rect r) -> Control& {
        Control& c = f.add(name, ControlKind::Label);
        c.setGeometry(r);
        return c;
    };
    FCaption_ = &label("FCaption", {1000, 4, 270, 18});
    FCaption_->setAlignment(toolkit::Alignment::Right);
    FCaption_->setFont({12, true, toolkit::kDarkGrey});
    label("Label57", {455, 6, 420, 16}).setFont({11, false, toolkit::kBlack});
    label("Label30", {880, 6, 320, 16}).setFont({11, true, toolkit::kRed});
    label("Label61", {10, 66, 300, 16});
    label("Label1", {345, 66, 60, 16});
    label("Label8", {410, 66, 372, 16});

    Panel1_ = &f.add("Panel1", ControlKind::Panel);
    Panel1_->setGeometry({5, 0, 1270, 26});
    Panel1_->setFont({16, true, toolkit::kBlack});
    Panel1_->setColor(0xFFFFE0);
    Panel1_->hide();

    Control& rodape = f.add("eRodape", ControlKind::CheckBox);
    rodape.setCaption("Exibir rodapé");
    rodape.setColor(toolkit::kWhite);
    // Beside the sheet's options, with "Rodapé Geral" after it.
    const Control& options = f.control("chCalculado");
    rodape.setGeometry({940, options.top(), 115, options.height()});
    Control& rodapeGeral = f.add("Button7", ControlKind::Button);
    rodapeGeral.setCaption("Rodapé Geral");
    rodapeGeral.setGeometry({1060, rodape.top() - 4, 110, 28});
    rodapeGeral.setEnabled(false);

    // The information footer and the panels that open over the sheet.
    Grupo_ = &f.add("Grupo", ControlKind::GroupBox);
    Grupo_->setCaption("");
    Grupo_->setColor(toolkit::kWhite);
    Grupo_->setGeometry({10, 560, 1260, 232});
    panCompras_ = &f.add("panCompras", ControlKind::ScrollBox);
    panCompras_->setGeometry({7, 2, 1266, 790});
    panCompras_->hide();
    Control& embalagem = f.add("panEmbalagem", ControlKind::Panel);
    embalagem.setGeometry({345, 440, 320, 80});
    embalagem.hide();

    btGravar_ = &f.control("btGravar");
    btRepetir_ = &f.control("btRepetir");
    Button5_ = &f.control("Button5");
}

void TFormPrincipal::composeModules() {
    links_ = std::make_unique<ModuleLinks>(*this);
    // The engine connects the sheet's field events to itself; every activation refills its
    // standard price points from the support database.
    engine_ = std::make_unique<pricing::PriceEngine>(*sheet_);
    outOfState_ = std::make_unique<pricing::OutOfState>(*sheet_, database_);
    // The promotion panel and the family's flags write at once; both report on the status line.
    promotionPanel_ = std::make_unique<saving::PromotionPanel>(
        *sheet_, saving::PromotionPanel::View{*Grupo_, form_->control("Label8")}, database_,
        product::Footer::kPromotionStripArea, *this);
    flags_ = std::make_unique<saving::Flags>(*sheet_, database_, *promotionPanel_, *this);
    panelStrip_ = std::make_unique<PanelStrip>(*promotionPanel_);
    toolkit::Form& f = *form_;
    productLoader_ = std::make_unique<product::ProductLoader>(
        *sheet_,
        product::ProductLoader::View{*Panel1_, *Grupo_, *panCompras_, f.control("Button7"),
                                     f.control("eRodape"), f.control("panEmbalagem"),
                                     f.control("Label57"), f.control("Label30"),
                                     f.control("Label61"), f.control("Label1")},
        database_, *this, *links_);
    footer_ = std::make_unique<product::Footer>(
        *sheet_, product::Footer::View{*Panel1_, *Grupo_, *panCompras_, f.control("Button7")},
        database_, panelStrip_.get(), *this);
    batch_ = std::make_unique<batch::BatchCommand>(app_, database_, state_, *sheet_,
                                                   batch::LibraryBatchFlags(), *this, *links_);
    Button5_->onClick = [this](Control&) { batch_->Button5Click(); };
    // The save: btGravar and F5.
    saving_ = std::make_unique<saving::Saving>(*sheet_, database_, *this, *links_);
    modules_.SaveCalculation = [this] { saving_->SaveCalculation(); };
    // "Repetir (F6)": the entry data of the last save, on the product now on the sheet.
    repeat_ = std::make_unique<saving::RepeatEntry>(*sheet_);
    // The batch list that the command runs goes through the sheet and the save.
    batchRunner_ = std::make_unique<batch::BatchRunner>(
        app_, database_, *sheet_,
        batch::BatchRunner::View{f.control("eRodape"), f.control("Label8"), *btGravar_}, *saving_,
        *batch_);
    storeComparison_ = std::make_unique<history::StoreComparison>(
        app_, database_, state_,
        history::StoreComparison::View{*sheet_, sheet_->eLojas(), sheet_->eCodigo(),
                                       sheet_->eData()},
        *this);
    historyCommands_ = std::make_unique<history::HistoryCommands>(
        app_, database_, state_, history::HistoryCommands::View{*form_, *sheet_},
        *storeComparison_);
}

void TFormPrincipal::bindSharedHandlers() {
    toolkit::Form& f = *form_;
    f.onKeyDown = [this](Control* target, int& key, toolkit::Shift shift) {
        FormKeyDown(target, key, shift);
    };
    f.onActivate = [this](toolkit::Form&) { FormActivate(); };
    f.onClose = [this](toolkit::Form&) { FormClose(); };
    for (std::string_view name : kKeyPressFields) {
        if (Control* c = f.find(name)) {
            c->onKeyPress = [this](Control& sender, char32_t& key) { eDataKeyPress(sender, key); };
        }
    }
    for (std::string_view name : kSharedExitFields) {
        if (Control* c = f.find(name))
            c->onExit = [this](Control& sender) { eDataExit(sender); };
    }
    f.control("eRodape").onClick = [this](Control& sender) { eRodapeClick(sender); };
    f.control("eLojas").onClick = [this](Control& sender) { eLojasClick(sender); };
    // Enter on "Rodapé Geral" goes on to the date.
    f.control("Button7").onKeyPress = [this](Control&, char32_t& key) {
        if (key == toolkit::chars::Enter)
            sheet_->eData().setFocus();
    };
}

void TFormPrincipal::FormCreate() {
    app_.setErrorHandler([this](const std::exception& e) { HandleError(e); }, this);
    // A clean-up's own failure, which must not take the place of the error being reported.
    platform::setCleanUpLog([](const std::exception& e) {
        LogError("Falha ao desfazer após um erro: " + logText(e), errorTypeName(e), {}, {});
    });
    for (const char* name : {"lblProduto", "lblItens", "lblCodigo"}) {
        form_->control(name).setCaption("");
    }
    sheet_->eCodigo().setAlignment(toolkit::Alignment::Right);
    promotionPanel_->DisablePromotionPanel();
}

void TFormPrincipal::open(const std::string& caption, const std::string& databaseName,
                          const std::string& userName, const std::string& password) {
    form_->setCaption(caption);
    FCaption_->setCaption(caption);
    state_.Caption = caption;
    state_.CurrentUserName = userName;

    // The login waits for its server as long as dbconfig.ini says. A refused value is reported by
    // the activation that follows, which reads the file again; the login waits the default.
    try {
        readDatabaseConfig();
    } catch (const data::DatabaseError&) {
    }
    database_.open(databaseName, userName, password);

    Grupo_->setLeft(form_->width() / 2 - Grupo_->width() / 2);

    footer_->ClearFooter();
    state_.CalculoEmLote = false;
    state_.MarcaCalculoLote = false;
    for (const char* name : {"Label57", "Label1", "Label8", "LabelLucroVorta"}) {
        form_->control(name).setCaption("");
    }

    Control& lojas = sheet_->eLojas();
    lojas.setItemIndex(0);
    lojas.setFocus();
    state_.productInfo.StoreCode = lojas.text();
    state_.productInfo.IsGroupStore = data::isGroupStore(lojas.text());

    sheet_->eCodigo().setFocus();
    panCompras_->setGeometry({7, 2, panCompras_->width(), panCompras_->height()});
    form_->show();
    // The activation is an event of the window: what fails there is logged and shown by the
    // window's error handler, and the window stays open.
    app_.dispatch([this] { form_->activate(); }, form_.get());
}

void TFormPrincipal::readDatabaseConfig() {
    database_.ReadDatabaseConfig(platform::folder(platform::Folder::Configuration) /
                                 "dbconfig.ini");
}

void TFormPrincipal::FormActivate() {
    readDatabaseConfig();
    // The standard price points and the four rights all come from the support database: one
    // visit serves them all. Each result is stored as it comes, so a failure keeps the ones
    // before it, and the visit returns home in every case.
    database_.visit(database_.SupportDatabase, [this] {
        engine_->setStandardPrices(pricing::ReadStandardPrices(database_));
        pricing::Rights& rights = state_.rights;
        const std::string& user = state_.CurrentUserName;
        rights.PermCalculo50000 = data::CheckRight(database_, "PERMISSAO_CALCULO_50000", user);
        rights.PermCalculo = data::CheckRight(database_, "PERMISSAO_CALCULO", user);
        rights.PermPromocoes =
            data::CheckPromotionRight(database_, user, rights.RestrictedPromotions);
        rights.PermNegativo = data::CheckRight(database_, "PERMISSAO_CALCULO_NEGATIVO", user);
    });
    const pricing::Rights& rights = state_.rights;

    for (Control* button : {btGravar_, btRepetir_, Button5_})
        button->setVisible(rights.PermCalculo);
    state_.PrecosGravadosLote = false;
}

void TFormPrincipal::FormClose() {
    database_.disconnect();
}

void TFormPrincipal::FormKeyDown(Control* target, int& key, toolkit::Shift) {
    // While the purchases panel covers the sheet nothing under it takes the focus, and Esc goes
    // back to the calculation as it was.
    if (panCompras_->visible()) {
        if (key == toolkit::keys::Escape) {
            footer_->CloseGeneralFooter();
            key = 0;
        } else if (key == toolkit::keys::Tab || key == toolkit::keys::Backspace ||
                   key == toolkit::keys::Enter) {
            key = 0;
        }
    }
    switch (key) {
        case toolkit::keys::Backspace:
            // The key still reaches the control where it was pressed, and first: the focus
            // moves once it has deleted there, so that the control's exit sees what stays.
            form_->afterKey([this, target] { form_->focusNext(target, false); });
            break;
        case toolkit::keys::Escape:
            sheet_->eCodigo().setFocus();
            break;
        case toolkit::keys::F5:
            state_.MarcaCalculoLote = false;
            // The field being edited is checked before the save reads the sheet.
            if (target && target->onValidate)
                target->onValidate(*target);
            if (state_.rights.PermCalculo && state_.SheetChanged && btGravar_->visible() &&
                modules_.SaveCalculation) {
                modules_.SaveCalculation();
            }
            break;
        case toolkit::keys::F6:
            // "Repetir (F6)": the button's own click, whatever module has connected it.
            if (state_.rights.PermCalculo && btRepetir_->onClick)
                btRepetir_->onClick(*btRepetir_);
            break;
        case toolkit::keys::F8:
            historyCommands_->btHistoricoClick();
            break;
        case toolkit::keys::F9:
            historyCommands_->btLojasClick();
            break;
        default:
            break;
    }
}

void TFormPrincipal::repaintCommands() {
    btGravar_->repaint();
    Button5_->repaint();
    btRepetir_->repaint();
}

void TFormPrincipal::eDataKeyPress(Control& sender, char32_t& key) {
    repaintCommands();
    if (key == U'.')
        key = U',';
    // Nothing that cannot be part of a number reaches a field of the sheet.
    if (!sheet_->acceptsCharacter(sender, key)) {
        key = 0;
        return;
    }
    if (key == toolkit::chars::Enter)
        form_->focusNext(&sender, true);
    if (key == toolkit::chars::Backspace)
        form_->afterKey([this, &sender] { form_->focusNext(&sender, false); });
}

void TFormPrincipal::eDataExit(Control&) {
    repaintCommands();
    state_.SheetChanged = true;
    if (form_->control("chCalculado").checked() && sheet_->engine().RecalculateSheet) {
        sheet_->engine().RecalculateSheet();
    }
}

void TFormPrincipal::eRodapeClick(Control&) {
    sheet_->eCodigo().setFocus();
}

void TFormPrincipal::ShowStatus(const std::string& text) {
    Panel1_->show();
    Panel1_->setLeft(5);
    Panel1_->setCaption(text);
    app_.processMessages();
}

void TFormPrincipal::HideStatus() {
    Panel1_->hide();
}

void TFormPrincipal::HandleError(const std::exception& error) {
    // The focused control of the window whose event failed: the batch window's, for instance,
    // while its own command runs over this one.
    const toolkit::Form* source = app_.eventForm();
    const Control* focused = (source != nullptr ? *source : *form_).focused();
    const std::string focusedName = focused ? focused->name() : std::string();
    const std::string message = error.what();
    const auto* database = dynamic_cast<const data::DatabaseError*>(&error);
    const std::string detail = database ? database->detail() : std::string();
    // The operation that failed is over: its progress text goes, as when it ends normally.
    Panel1_->hide();
    if ((detail.empty() ? message : detail).find("deadlock") != std::string::npos) {
        try {
            database_.reconnect();
        } catch (const std::exception& reconnectError) {
            LogError(reconnectError.what(), errorTypeName(reconnectError), focusedName,
                     state_.Caption);
        }
    }
    LogError(logText(error), errorTypeName(error), focusedName, state_.Caption);
    app_.dialogs().message(message + "\r\r" + kAdministratorNotice,
                           toolkit::MessageType::Information, toolkit::Buttons::Ok, {},
                           toolkit::Button::Ok);
}

void TFormPrincipal::SwitchToStore() {
    Control& lojas = sheet_->eLojas();
    if (lojas.itemIndex() < 0)
        return;
    const std::string code = lojas.text();
    const std::string previous = database_.AIBZEPH.databaseName();
    try {
        database_.pointAt(database_.StorePath(code));
    } catch (...) {
        platform::cleanUpAfterFailure([&] { BackToStore(previous); });
        throw;
    }
    // The chosen store's database is the one that temporary visits return to.
    database_.HomeDatabase = database_.AIBZEPH.databaseName();
    state_.productInfo.IsGroupStore = data::isGroupStore(code);
}

void TFormPrincipal::BackToStore(const std::string& databaseName) {
    // The connection goes back where it was (its attachment waits parked, so this costs no new
    // one). Should that fail too, the switch's own error is the one the clerk is shown; the next
    // read reports the closed connection.
    try {
        database_.pointAt(databaseName);
    } catch (const std::exception&) {
    }
    Control& lojas = sheet_->eLojas();
    const auto& items = lojas.items();
    const auto it = std::find(items.begin(), items.end(), state_.productInfo.StoreCode);
    lojas.setItemIndex(it == items.end() ? -1 : static_cast<int>(it - items.begin()));
    // Entering the code clears the sheet, the footer and the promotion panel.
    Control& codigo = sheet_->eCodigo();
    if (!codigo.focused()) {
        codigo.setFocus();
    } else if (codigo.onEnter) {
        codigo.onEnter(codigo);
    }
}

void TFormPrincipal::eLojasClick(Control&) {
    const std::string code = sheet_->eLojas().text();
    if (code != state_.productInfo.StoreCode)
        SwitchToStore();
    state_.productInfo.StoreCode = code;
    sheet_->eCodigo().setFocus();
}

}  // namespace pravec::mainwindow
