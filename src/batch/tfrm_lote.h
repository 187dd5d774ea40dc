#pragma once
// TFrmLote, the batch window ("Calculo em Lote"): the batch list in a grid (batch/list_columns.h),
// the commands that act on it as a whole ("Todos", "Limpar Lista", "Deletar Item", "Salvar",
// "Abrir"), the run's options, and "Executar" and "Fechar", which close it with or without a run.
// It composes the modules that do the rest on its controls: the code-entry panel's loads
// (batch/list_loader.h), the spreadsheet import "Importar Excel" (batch/import.h), "Tirar Tabela"
// (batch/removal.h), "Desfazer" (batch/undo.h) and "Lista de alterações"
// (batch/changed_prices.h). Whatever way it is closed, the list is written to CalcTemp.xml in the
// list folder, which therefore always holds the list of the last closed batch window. A new window
// reads the import layout from config_columns.ini (CarregarColunas).
//
// The window's lookups and removals run on the main window's connection (the database of the
// store chosen there), each in a transaction of its own that is ended when it is done, so that an
// open window holds no transaction open there. Failures (a database error, a file that is no list
// file, a folder that cannot be made) are raised to the event's dispatcher, which hands them to the
// main window's error handler.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_state.h"
#include "batch/import.h"
#include "batch/list_loader.h"
#include "batch/list_table.h"
#include "batch/removal.h"
#include "batch/undo.h"
#include "config/import_layout.h"
#include "data/database.h"
#include "pricing/window_state.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/grid.h"
#include "toolkit/status_line.h"

namespace pravec::batch {

class TFrmLote;

// What a batch window asks of the command that opened it (one virtual call).
class BatchWindowOpener {
  public:
    // "Simular" with the window's list as it stands; the window stays open.
    virtual void Simular(TFrmLote& window) = 0;

  protected:
    ~BatchWindowOpener() = default;
};

// Who a batch window works for, given when it is made.
struct BatchContext {
    // The store the list is built for (the code as spreadsheets write it).
    std::string EmpresaLote{};
    // The main window's store, whose database the connection is on (the removal names it).
    std::string StoreCode{};
    // The clerk, named in the records of "Desfazer", and the clerk's rights, which it honours.
    std::string CurrentUserName{};
    pricing::Rights Rights{};
    // The status line of the window below (the main window's) for an import's progress; null, an
    // import shows none.
    toolkit::StatusLine* Status = nullptr;
    // The command that opened the window; null, "Simular" does nothing.
    BatchWindowOpener* Opener = nullptr;
};

// The run's options, read from the batch window when it closes.
struct RunOptions {
    bool AplicarPrecos = false;  // price mode (LoteAplicarPrecos)
    bool NaoCalcular = false;    // price-only (eNaoCalcular)
    bool SalvarPrecos = false;   // keep previous prices (eSalvarPrecos)
    bool LucroNegativo = false;  // allow negative profit (eLucroNegativo)
    bool MaiorValor = false;     // larger of P3/P4 (eMaiorValor)
};

class TFrmLote {
  public:
    // What the window tells whoever listens; an empty hook does nothing.
    struct Hooks {
        // After each "Desfazer" that was not refused or answered "Não", what it put back.
        std::function<void(const UndoResult&)> UndoDone;
    };

    TFrmLote(toolkit::Application& app, data::Database& database, BatchFlags& flags,
             BatchContext context = {});
    ~TFrmLote();
    TFrmLote(const TFrmLote&) = delete;
    TFrmLote& operator=(const TFrmLote&) = delete;

    toolkit::Form& form() const { return *form_; }
    toolkit::Control& control(std::string_view name) const { return form_->control(name); }
    toolkit::Grid& DBGrid1() const { return DBGrid1_->grid(); }
    ListTable& csDados() { return csDados_; }
    config::ImportLayout& layout() { return import_->layout(); }
    BatchFlags& flags() { return flags_; }
    Hooks& hooks() { return hooks_; }
    ListImport& import() { return *import_; }
    const std::string& EmpresaLote() const { return context_.EmpresaLote; }

    // The file the open-file dialog starts on (the last one chosen in it; empty: the list folder),
    // whose name "Desfazer" records.
    const std::filesystem::path& OpenDialog1FileName() const { return OpenDialog1FileName_; }
    void setOpenDialog1FileName(std::filesystem::path file) {
        OpenDialog1FileName_ = std::move(file);
    }

    // The run's options as the window's boxes and the flags give them now.
    RunOptions options() const;
    // The fall of a price, in percent, above which the preview highlights a row: the number of
    // eQuedaMaxima ("Destacar queda acima de"), 0 for a text that is no number.
    double QuedaMaxima() const;

    // The list as it stands, with the row being edited in the grid stored first.
    const std::vector<ListRecord>& rows();
    // The whole-number percentage of eValor (a text that is no number counts as 0).
    int Percentual() const { return loader_->Percentual(); }

    // The window's handlers.
    void FormClose();
    void Button1Click();     // "Importar Excel" (batch/import.h)
    void Button1111Click();  // "Todos"
    void Button8Click();     // "Inserir Item"
    void Button2Click();     // "Limpar Lista"
    void Button6Click();     // "Deletar Item"
    void Button3Click();     // "Salvar"
    void Button4Click();     // "Abrir"
    void btCalcularClick();  // "Executar"
    void btSimularClick();   // "Simular": the preview of the run (Hooks::Simular)
    void btFecharClick();    // "Fechar"
    // "Desfazer": the list's families back to the prices kept before the run (batch/undo.h).
    void btDesfazerClick();
    // "Lista de alterações": the list's products whose prices changed (batch/changed_prices.h).
    void btAlteracoesClick();
    void eNaoCalcularClick();
    // "Tirar Tabela": the list's products out of a promotion table (batch/removal.h).
    void btnPromoClick();
    void DBGrid1Enter();
    void csDadosAfterPost();
    // The code box of the code-entry panel takes digits, Backspace, Enter and Esc only.
    void eCodigoKeyPress(char32_t& key);
    // Esc closes the panel; Enter looks the typed code up and appends its row (ListLoader).
    void eCodigoKeyDown(int& key);

    // The visibility of the grid's columns from the import layout; `show` shows the price and
    // result columns.
    void OcultarColunas(bool show);

  private:
    class ListSource;

    void createControls();
    void bindHandlers();
    void enableRun();

    toolkit::Application& app_;
    data::Database& database_;
    BatchFlags& flags_;
    BatchContext context_;
    Hooks hooks_;
    std::filesystem::path OpenDialog1FileName_;
    std::unique_ptr<toolkit::Form> form_;
    ListTable csDados_;
    std::unique_ptr<ListSource> source_;

    toolkit::Control* DBGrid1_ = nullptr;
    toolkit::Control* Panel2_ = nullptr;
    toolkit::Control* eCodigo_ = nullptr;
    toolkit::Control* eValor_ = nullptr;
    toolkit::Control* eQtd_ = nullptr;
    toolkit::Control* btCalcular_ = nullptr;

    // Made on the controls above.
    std::unique_ptr<ListLoader> loader_;
    std::unique_ptr<ListImport> import_;
    TableRemoval removal_;
};

}  // namespace pravec::batch
