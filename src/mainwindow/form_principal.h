#pragma once
// TFormPrincipal, the main window: the calculation sheet with the store chooser, the product
// code, the footer, the promotion panel and the commands. This class owns the form and the
// window-wide state, composes the feature modules, and holds the window's own handlers: its
// life (creation, activation, closing), the keyboard conventions every field shares, the status
// line and the application-wide error handler. What one module asks of another goes through the
// interfaces that the window implements on its modules (ModuleLinks in form_principal.cpp).

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "batch/batch_command.h"
#include "batch/run.h"
#include "data/database.h"
#include "history/history_commands.h"
#include "history/store_comparison.h"
#include "mainwindow/panel_strip.h"
#include "pricing/engine.h"
#include "pricing/out_of_state.h"
#include "pricing/sheet.h"
#include "pricing/window_state.h"
#include "product/footer.h"
#include "product/product_loader.h"
#include "saving/flags.h"
#include "saving/promotions.h"
#include "saving/repeat.h"
#include "saving/save_calculation.h"
#include "saving/table_write.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/status_line.h"

namespace pravec::mainwindow {

class TFormPrincipal final : public toolkit::StatusLine {
  public:
    // What the window's keys run in the modules: the save connects F5 to itself, a test to what
    // it observes.
    struct Modules {
        std::function<void()> SaveCalculation;
    };

    // Creates the window (hidden) and runs its creation handler.
    explicit TFormPrincipal(toolkit::Application& app);
    ~TFormPrincipal();
    TFormPrincipal(const TFormPrincipal&) = delete;
    TFormPrincipal& operator=(const TFormPrincipal&) = delete;

    // What a host's call does after creating the window: the caption, the user, the connection
    // to the host's database, the layout, a fresh working state, the head store chosen, the
    // focus in the product code; then the window is shown and activated. An error stops it
    // where it happened and goes on to the caller.
    void open(const std::string& caption, const std::string& databaseName,
              const std::string& userName, const std::string& password);

    toolkit::Form& form() const { return *form_; }
    toolkit::Application& application() const { return app_; }
    pricing::WindowState& state() { return state_; }
    pricing::CalculationSheet& sheet() { return *sheet_; }
    data::Database& database() { return database_; }
    Modules& modules() { return modules_; }
    product::ProductLoader& productLoader() { return *productLoader_; }
    product::Footer& footer() { return *footer_; }
    saving::Saving& saving() { return *saving_; }
    pricing::PriceEngine& engine() { return *engine_; }
    batch::BatchCommand& batchCommand() { return *batch_; }
    saving::PromotionPanel& promotionPanel() { return *promotionPanel_; }
    saving::Flags& flags() { return *flags_; }
    batch::BatchRunner& batchRunner() { return *batchRunner_; }
    history::StoreComparison& storeComparison() { return *storeComparison_; }
    history::HistoryCommands& historyCommands() { return *historyCommands_; }

    // The window's handlers.
    void FormCreate();
    void FormActivate();
    void FormClose();
    void FormKeyDown(toolkit::Control* target, int& key, toolkit::Shift shift);
    void eDataKeyPress(toolkit::Control& sender, char32_t& key);
    void eDataExit(toolkit::Control& sender);
    void eRodapeClick(toolkit::Control& sender);
    // The status line: shows the text and lets pending window messages run so that it is
    // painted before a long database operation goes on.
    void ShowStatus(const std::string& text) override;
    void HideStatus() override;
    // The application-wide error handler: shows the error's message, logs it to ZEPHError.log
    // with the database client's own text of a database error.
    void HandleError(const std::exception& error);

  private:
    class ModuleLinks;

    // Reads dbconfig.ini from the configuration folder.
    void readDatabaseConfig();
    void createControls();
    void bindSharedHandlers();
    void composeModules();
    void repaintCommands();
    // Points the connection at the chosen store's database. When that fails, the store chooser
    // goes back to the store whose database the connection returns to and the sheet is cleared
    // before the error goes on: the window never shows one store's figures under another's name.
    void SwitchToStore();
    void BackToStore(const std::string& databaseName);
    void eLojasClick(toolkit::Control& sender);

    toolkit::Application& app_;
    std::unique_ptr<toolkit::Form> form_;
    pricing::WindowState state_;
    data::Database database_;
    std::unique_ptr<pricing::CalculationSheet> sheet_;
    Modules modules_;
    std::unique_ptr<ModuleLinks> links_;
    std::unique_ptr<pricing::PriceEngine> engine_;
    std::unique_ptr<pricing::OutOfState> outOfState_;
    std::unique_ptr<product::ProductLoader> productLoader_;
    // Before the footer, which uses it.
    std::unique_ptr<PanelStrip> panelStrip_;
    std::unique_ptr<product::Footer> footer_;
    std::unique_ptr<batch::BatchCommand> batch_;
    std::unique_ptr<saving::Saving> saving_;
    std::unique_ptr<saving::RepeatEntry> repeat_;
    std::unique_ptr<saving::PromotionPanel> promotionPanel_;
    std::unique_ptr<saving::Flags> flags_;
    std::unique_ptr<batch::BatchRunner> batchRunner_;
    std::unique_ptr<history::StoreComparison> storeComparison_;
    std::unique_ptr<history::HistoryCommands> historyCommands_;

    toolkit::Control* FCaption_ = nullptr;
    toolkit::Control* Panel1_ = nullptr;
    toolkit::Control* Grupo_ = nullptr;
    toolkit::Control* panCompras_ = nullptr;
    toolkit::Control* btGravar_ = nullptr;
    toolkit::Control* btRepetir_ = nullptr;
    toolkit::Control* Button5_ = nullptr;
};

}  // namespace pravec::mainwindow
