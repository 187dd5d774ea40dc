#pragma once
// The spreadsheet import of the batch window ("Importar Excel"): the clerk gives the import
// layout in TFormConfig (kept in config_columns.ini), the layout decides whether the list carries
// prices and which columns the grid shows, and every line of the chosen workbook whose store is
// the window's store becomes rows of the list through ListLoader::ExpandirReferencia.
//
// The workbook is read by the program itself (workbook::OpenWorksheet: .xlsx, .xls, .ods, told
// by their content), line by line as the import goes, for reading only; it is never changed. Lines
// are read from the one below the header row to the first whose code cell is blank. A file that
// cannot be read as a workbook (or whose row on the way is damaged), an error in a line (a code or
// price that is no number, a formula's error value in a code or price column, a database error) end
// the import with an error whose message starts with "Erro: ", for the main window's error handler;
// a file that does not open leaves the list as it was, the rows of the lines before a failing line
// stay.
//
// The steps after the dialogs are calls of their own, so that a caller without a display
// (the headless batch) can run an import on a batch window with the layout of a file it names:
//
//     frm.import().setConfigColumns("config_columns.ini");
//     frm.import().PrepararImportacao();
//     frm.import().ImportarPlanilha("precos.xlsx");
//
// Cost: one read of config_columns.ini per CarregarColunas (two per import); the workbook read
// once, as far as the lines go (bench_import_parse); per line of the window's store one query of
// ExpandirReferencia (prepared once per connection: the text is the same on every line) in a
// read-only transaction of its own (about 0.3 ms a line on the embedded engine, bench_import);
// the busy cursor, the main window's status line every 200 lines, and pending window messages let
// run about every 50 ms. Not after every line: on screen the grid repaints at each of them, and
// 10 000 rows with a repaint after each took 105 s instead of 0.1 s.

#include <filesystem>
#include <string>

#include "batch/batch_state.h"
#include "batch/list_loader.h"
#include "config/import_layout.h"
#include "toolkit/application.h"
#include "toolkit/status_line.h"
#include "workbook/workbook.h"

namespace pravec::batch {

class ListImport {
  public:
    // The batch window's controls that the import sets.
    struct View {
        toolkit::Control& DBGrid1;        // the list's grid: its columns shown or hidden
        toolkit::Control& eSalvarPrecos;  // "Guardar Preço Anterior"
        toolkit::Control& eNaoCalcular;   // "Não calcular"
        toolkit::Control& btCalcular;     // "Executar"
    };
    // Reads the layout from config_columns.ini beside dbconfig.ini. The lines of the store
    // `store` (the code as spreadsheets write it) become rows of `list` through `loader`. `status`
    // is the status line of the window below (the main window's) for the progress of an import;
    // null, the import shows none.
    ListImport(toolkit::Application& app, BatchFlags& flags, ListTable& list, ListLoader& loader,
               std::string store, View view, toolkit::StatusLine* status);

    // The import layout, as last read from the layout's file.
    config::ImportLayout& layout() { return layout_; }
    const config::ImportLayout& layout() const { return layout_; }
    // The layout's file, read by every import and written by the import's "Ok".
    void setConfigColumns(std::filesystem::path file) { ConfigColumns_ = std::move(file); }

    // The whole command: TFormConfig filled from config_columns.ini and shown modally (anything
    // but "Ok" ends the command), PrepararImportacao, the open-file dialog on the last
    // spreadsheet or else on `openDialogFile` (Cancel ends the command), which becomes the file
    // chosen, ImportarPlanilha.
    void ImportarExcel(std::filesystem::path& openDialogFile);

    // Reads the layout from its file (CarregarColunas) and prepares the list's options from it:
    // LoteAplicarPrecos (some table takes price columns or previous prices), "Guardar Preço
    // Anterior" (unchecked, then checked when the clerk answers Yes to "Gostaria de salvar os
    // preços anteriores?", asked only when the list carries prices), "Não calcular" enabled only
    // then, and the grid's columns (OcultarColunas; Perc shown when eValor is not 0).
    void PrepararImportacao();

    // Empties the list and reads the lines of worksheet NumeroAba of the workbook at `path` into
    // it (see above); UltimaPlanilha becomes `path` before anything is read. "Executar" is enabled
    // when rows came in. Raises Error("Erro: ...") as described above.
    void ImportarPlanilha(const std::filesystem::path& path);

  private:
    class Progress;

    toolkit::Application& app_;
    BatchFlags& flags_;
    ListTable& list_;
    ListLoader& loader_;
    std::string store_;
    View view_;
    toolkit::StatusLine* status_;
    std::filesystem::path ConfigColumns_ = config::ConfigColumnsPath();
    config::ImportLayout layout_;
};

// The code cell of a line as a product code: an empty cell or a text of blanks is 0, a whole
// number or a text of one is its number; anything else raises a ConvertError naming the text.
int CodigoDaCelula(const workbook::CellValue& v);

}  // namespace pravec::batch
