#pragma once
// TFrmLote, the batch window ("Calculo em Lote"): the batch list in a grid, the commands that act
// on it as a whole ("Todos", "Limpar Lista", "Deletar Item", "Salvar", "Abrir"), the code-entry
// panel and ExpandirReferencia that load products into it, the spreadsheet import "Importar
// Excel" (batch/import.h), the run's options, and "Executar" and "Fechar", which close it with
// or without a run. Whatever way it is closed, the list is written to CalcTemp.xml in the list
// folder, which therefore always holds the list of the last closed batch window. A new window
// reads the import layout from config_columns.ini (CarregarColunas).
//
// The window's lookups run on the main window's connection (the database of the store chosen
// there) in a transaction of the window's own, ended and started again before each lookup and
// ended when the lookup is done, so that an open window holds no transaction open there.
// Failures (a database error, a file that is no list file, a folder that cannot be made) are
// raised to the event's dispatcher, which hands them to the main window's error handler.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "batch/cell_reader.h"
#include "batch/list_table.h"
#include "batch/loading.h"
#include "batch/removal.h"
#include "batch/undo.h"
#include "config/import_layout.h"
#include "data/database.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/grid.h"

namespace pravec::batch {

// State of the batch that outlives its windows: one instance for as long as the library is
// loaded (LibraryBatchFlags), handed to every batch window.
struct BatchFlags {
    bool LoteExecutar = false;       // the window was last closed with "Executar"
    bool LoteAplicarPrecos = false;  // the list carries prices that the run is to apply
    std::string UltimaPlanilha;      // the last imported spreadsheet, empty until the first
};
BatchFlags& LibraryBatchFlags();

// The list folder (ListaCalculo in the user's home folder), made when it is missing; raises an
// Error naming it when it cannot be made.
std::filesystem::path ListFolder();
// The working list in the list folder, which every closing batch window writes.
inline constexpr const char* kWorkingListFile = "CalcTemp.xml";

class TFrmLote {
  public:
    TFrmLote(toolkit::Application& app, data::Database& database, BatchFlags& flags);
    ~TFrmLote();
    TFrmLote(const TFrmLote&) = delete;
    TFrmLote& operator=(const TFrmLote&) = delete;

    toolkit::Form& form() const { return *form_; }
    toolkit::Control& control(std::string_view name) const { return form_->control(name); }
    toolkit::Grid& DBGrid1() const { return DBGrid1_->grid(); }
    ListTable& csDados() { return csDados_; }
    config::ImportLayout& layout() { return layout_; }
    BatchFlags& flags() { return flags_; }

    // The store the list is built for (the code as spreadsheets write it).
    std::string EmpresaLote;
    // The main window's store, whose database the connection is on (the removal names it).
    std::string StoreCode;
    // The file the open-file dialog starts on (the last one chosen in it); empty: the list folder.
    std::filesystem::path OpenDialog1FileName;
    // The import layout's file: config_columns.ini beside dbconfig.ini, read when the
    // window is made and by every import, written by the import's "Ok".
    std::filesystem::path ConfigColumns = config::ConfigColumnsPath();
    // The status line of the window below (the main window's) for the progress of an import;
    // unset, the import shows none.
    std::function<void(const std::string&)> ShowStatus;
    std::function<void()> HideStatus;
    // The clerk, named in the records of "Desfazer", and the clerk's rights, which it honours.
    std::string CurrentUserName;
    pricing::Rights Rights;
    // After each "Desfazer" that was not refused or answered "Não", what it put back.
    std::function<void(const UndoResult&)> UndoDone;
    // "Simular" with the list as it stands; the window stays open. Unset, the button does
    // nothing.
    std::function<void()> Simular;
    // The fall of a price, in percent, above which the preview highlights a row: the number of
    // eQuedaMaxima ("Destacar queda acima de"), 0 for a text that is no number.
    double QuedaMaxima() const;

    // The list as it stands, with the row being edited in the grid stored first.
    const std::vector<ListRecord>& rows();
    // The whole-number percentage of eValor (a text that is no number counts as 0).
    int Percentual() const;

    // The window's handlers.
    void FormCreate();
    void FormClose();
    void Button1Click();     // "Importar Excel" (batch/import.h)
    void Button1111Click();  // "Todos"
    void Button8Click();     // "Inserir Item"
    void Button2Click();     // "Limpar Lista"
    void Button6Click();     // "Deletar Item"
    void Button3Click();     // "Salvar"
    void Button4Click();     // "Abrir"
    void btCalcularClick();  // "Executar"
    void btSimularClick();   // "Simular": the preview of the run (Simular below)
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
    // Esc closes the panel; Enter looks the typed code up (one query, after the window's
    // transaction is started again) and appends its row.
    void eCodigoKeyDown(int& key);

    // The visibility of the grid's columns from the import layout; `show` shows the price and
    // result columns.
    void OcultarColunas(bool show);

    // Appends the rows of a spreadsheet line: the reference product `code` and those of its
    // promotion copies whose tables the layout imports, with the new prices, flags and table
    // values that the line's cells give them (batch/loading.h). One query, after the window's
    // transaction is started again; raises what the database or a cell's conversion raises (the
    // rows appended before stay).
    void ExpandirReferencia(int code, const std::string& store, const CellReader& cell,
                            bool previousPriceMode);

  private:
    class ListSource;

    void createControls();
    void bindHandlers();
    void enableRun();
    // Ends the window's transaction if it is active and starts it again, read-only (a read-write
    // start writes the database's header page).
    void restartTransaction(data::TransactionAccess access);
    void LookUpTypedCode();

    toolkit::Application& app_;
    data::Database& database_;
    BatchFlags& flags_;
    std::unique_ptr<toolkit::Form> form_;
    ListTable csDados_;
    config::ImportLayout layout_;
    std::unique_ptr<ListSource> source_;
    data::Transaction tra_;
    data::Query qry_;
    TableRemoval removal_;

    toolkit::Control* DBGrid1_ = nullptr;
    toolkit::Control* Panel2_ = nullptr;
    toolkit::Control* eCodigo_ = nullptr;
    toolkit::Control* eValor_ = nullptr;
    toolkit::Control* eQtd_ = nullptr;
    toolkit::Control* btCalcular_ = nullptr;
};

}  // namespace pravec::batch
