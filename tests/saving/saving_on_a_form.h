#pragma once
// The saving module without the main window: the sheet, the price engine, the product load, the
// promotion panel, the flags and the save on a form of their own, with the window's own controls
// that they work on made there, and the connection opened on the installation's head store as the
// window opens it (dbconfig.ini read, the clerk's rights to calculate and to the promotions). The
// load's steps go to the panel, the flags and the save as the window sends them; the footer is not
// there (its clear takes only the panel's strip along). The status line keeps its texts, the save's
// steps the promotion rows asked for and the commits. Choosing a store points the connection at it.
// An error that reaches the application fails the test.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/stores.h"
#include "platform/beep.h"
#include "platform/paths.h"
#include "platform/temp_folder.h"
#include "pricing/engine.h"
#include "pricing/utils.h"
#include "product/footer.h"
#include "product/installation.h"
#include "product/product_loader.h"
#include "saving/flags.h"
#include "saving/promotions.h"
#include "saving/save_calculation.h"
#include "support/recorded_statements.h"
#include "support/recording_status.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::saving::test {

// What a save asked of the other modules: each promotion row as "code table q1 q2 q3 q4 p1 p2 p3
// p4" (asked inside an active transaction), and the commits it reported.
class RecordingSaveSteps final : public Saving::SaveSteps {
  public:
    void UpsertPromotionRow(data::Transaction& transaction, const TableWrite& row) override {
        EXPECT_TRUE(transaction.active());
        std::string text = std::to_string(row.code) + " " + row.tableName;
        for (int q : row.quantities)
            text += " " + std::to_string(q);
        for (std::size_t i = 0; i < 4; ++i)
            text += " " + pricing::formatNumber(row.prices[i], 2, false);
        promotionRows.push_back(text);
    }
    void Saved() override { ++saved; }

    std::vector<std::string> promotionRows;
    int saved = 0;
};

// The main window's own controls that the modules work on, as the window makes them: the panels
// hidden.
class WindowControls {
  public:
    explicit WindowControls(toolkit::Form& form) : form_(form) {}

  private:
    toolkit::Form& form_;
    toolkit::Control& add(const char* name, toolkit::ControlKind kind) {
        toolkit::Control& c = form_.add(name, kind);
        if (kind == toolkit::ControlKind::Panel || kind == toolkit::ControlKind::ScrollBox)
            c.hide();
        return c;
    }

  public:
    using K = toolkit::ControlKind;
    toolkit::Control& Panel1 = add("Panel1", K::Panel);
    toolkit::Control& Grupo = add("Grupo", K::GroupBox);
    toolkit::Control& panCompras = add("panCompras", K::ScrollBox);
    toolkit::Control& Button7 = add("Button7", K::Button);
    toolkit::Control& eRodape = add("eRodape", K::CheckBox);
    toolkit::Control& panEmbalagem = add("panEmbalagem", K::Panel);
    toolkit::Control& Label57 = add("Label57", K::Label);
    toolkit::Control& Label30 = add("Label30", K::Label);
    toolkit::Control& Label61 = add("Label61", K::Label);
    toolkit::Control& Label1 = add("Label1", K::Label);
    toolkit::Control& Label8 = add("Label8", K::Label);
};

class SavingOnAForm final : private product::ProductLoader::LoadSteps {
  public:
    explicit SavingOnAForm(const product::test::Installation& inst) {
        std::ofstream(folder.path() / "dbconfig.ini", std::ios::binary) << inst.config();
        platform::redirectFolders(folder.path());
        platform::setBeepHandler([this] { ++beeps; });
        app.setDialogs(dialogs);
        app.setErrorHandler([](const std::exception& e) { ADD_FAILURE() << e.what(); }, this);
        database_.ReadDatabaseConfig(folder.path() / "dbconfig.ini");
        database_.AIBZEPH.setRecorder(&testsupport::programStatements());
        database_.open(inst.vorta, product::test::kClerk, testsupport::TempDatabases::kPassword);
        state_.CurrentUserName = product::test::kClerk;
        state_.rights.PermCalculo = true;
        state_.rights.PermPromocoes = true;
        sheet_.eLojas().onClick = [this](toolkit::Control& lojas) { chooseStore(lojas.text()); };
        sheet_.eLojas().setItemIndex(0);
        chooseStore(sheet_.eLojas().text());
        panel_.DisablePromotionPanel();
        form_.show();
        input = std::make_unique<toolkit::UserInput>(form_);
    }
    ~SavingOnAForm() {
        app.removeErrorHandler(this);
        platform::setBeepHandler({});
        platform::redirectFolders(std::nullopt);
    }

    // What a clerk does: choose the store, type the code, press Enter.
    void load(const std::string& store, int code) {
        input->choose(sheet_.eLojas(), store);
        input->typeInto(sheet_.eCodigo(), std::to_string(code));
        input->pressEnter();
    }

    // As the main window's fixture names them.
    pricing::CalculationSheet& sheet() { return sheet_; }
    pricing::WindowState& state() { return state_; }
    toolkit::Form& form() { return form_; }
    toolkit::Control& control(const char* name) { return form_.control(name); }
    const std::string& caption(const char* name) { return control(name).caption(); }
    std::string text(pricing::Field f) { return sheet_.control(f).text(); }
    pricing::PriceEngine& engine() { return engine_; }
    data::Database& database() { return database_; }
    Saving& saving() { return saving_; }
    PromotionPanel& promotionPanel() { return panel_; }
    Flags& flags() { return flags_; }

    platform::test::TempFolder folder;
    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    toolkit::Application app;
    testsupport::RecordingStatusLine status;
    RecordingSaveSteps saveSteps;
    std::unique_ptr<toolkit::UserInput> input;
    int beeps = 0;

  private:
    toolkit::Form form_{app, "FormPrincipal"};
    pricing::WindowState state_;
    pricing::CalculationSheet sheet_{form_, state_};
    pricing::PriceEngine engine_{sheet_};
    data::Database database_;
    WindowControls controls_{form_};
    PromotionPanel panel_{sheet_, PromotionPanel::View{controls_.Grupo, controls_.Label8},
                          database_, product::Footer::kPromotionStripArea, status};
    Flags flags_{sheet_, database_, panel_, status};
    product::ProductLoader loader_{
        sheet_,
        product::ProductLoader::View{controls_.Panel1, controls_.Grupo, controls_.panCompras,
                                     controls_.Button7, controls_.eRodape, controls_.panEmbalagem,
                                     controls_.Label57, controls_.Label30, controls_.Label61,
                                     controls_.Label1},
        database_, status, *this};
    Saving saving_{sheet_, database_, status, saveSteps};

    // The load's steps, as the window sends them.
    void ClearFooter() override { panel_.ClearPromotionStrip(); }
    void FillStoreFooter() override {}
    void DisablePromotionPanel() override { panel_.DisablePromotionPanel(); }
    void EnablePromotionPanel() override { panel_.EnablePromotionPanel(); }
    void FillPromotionPanel() override { panel_.FillPromotionPanel(); }
    void CheckRestrictedPromotions() override { flags_.ApplyPromotionRestriction(); }
    void ProductLoaded() override { saving_.RememberFamily(); }

    // As the window's store chooser: the connection on the store's database, which temporary
    // visits return to.
    void chooseStore(const std::string& store) {
        database_.pointAt(database_.StorePath(store));
        database_.HomeDatabase = database_.AIBZEPH.databaseName();
        state_.productInfo.StoreCode = store;
        state_.productInfo.IsGroupStore = data::isGroupStore(store);
    }
};

}  // namespace pravec::saving::test
