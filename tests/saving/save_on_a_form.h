#pragma once
// The save without the main window: the sheet, the price engine, the product load and the save
// on a form of their own, with the controls of their views made there, and the connection opened
// on the installation's head store as the window opens it (dbconfig.ini read, the clerk's right
// to calculate). The other modules are recorders: the status line keeps its texts, the save's
// steps the promotion rows asked for and the commits; the load's steps keep what they were asked
// and hand the loaded family to the save, as the window does. Choosing a store points the
// connection at it. An error that reaches the application fails the test.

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
#include "product/installation.h"
#include "product/product_loader.h"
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

// The load's steps: nothing but the loaded family, which goes to the save.
class LoadIntoTheSave final : public product::ProductLoader::LoadSteps {
  public:
    void attach(Saving& saving) { saving_ = &saving; }

    void ClearFooter() override {}
    void FillStoreFooter() override {}
    void DisablePromotionPanel() override {}
    void EnablePromotionPanel() override {}
    void FillPromotionPanel() override {}
    void CheckRestrictedPromotions() override {}
    void ProductLoaded() override { saving_->RememberFamily(); }

  private:
    Saving* saving_ = nullptr;
};

class SaveOnAForm {
  public:
    explicit SaveOnAForm(const product::test::Installation& inst) {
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
        steps_.attach(saving_);
        form_.show();
        input = std::make_unique<toolkit::UserInput>(form_);
    }
    ~SaveOnAForm() {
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
    LoadIntoTheSave steps_;
    product::ProductLoader loader_{sheet_, loaderView(), database_, status, steps_};
    Saving saving_{sheet_, database_, status, saveSteps};

    // The window's own controls of the load's view; the panels start hidden.
    product::ProductLoader::View loaderView() {
        auto add = [this](const char* name, toolkit::ControlKind kind) -> toolkit::Control& {
            toolkit::Control& c = form_.add(name, kind);
            if (kind == toolkit::ControlKind::Panel || kind == toolkit::ControlKind::ScrollBox)
                c.hide();
            return c;
        };
        using K = toolkit::ControlKind;
        return {add("Panel1", K::Panel),         add("Grupo", K::GroupBox),
                add("panCompras", K::ScrollBox), add("Button7", K::Button),
                add("eRodape", K::CheckBox),     add("panEmbalagem", K::Panel),
                add("Label57", K::Label),        add("Label30", K::Label),
                add("Label61", K::Label),        add("Label1", K::Label)};
    }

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
