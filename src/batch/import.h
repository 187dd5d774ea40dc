#pragma once
// The spreadsheet import of the batch window ("Importar Excel"): the clerk gives the import
// layout in TFormConfig (kept in config_columns.ini), the layout decides whether the list carries
// prices and which columns the grid shows, and every line of the chosen workbook whose store is
// the window's store becomes rows of the list through ExpandirReferencia.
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
// The steps after the dialogs are functions of their own, so that a caller without a display
// (the headless batch) can run an import on a batch window with the layout of a file it names:
//
//     frm.ConfigColumns = "config_columns.ini";
//     PrepararImportacao(frm);
//     ImportarPlanilha(frm, "precos.xlsx");
//
// Cost: one read of config_columns.ini per CarregarColunas (two per import); the workbook read
// once, as far as the lines go (bench_import_parse); per line of the window's store one query of
// ExpandirReferencia (prepared once per connection: the text is the same on every line) in a
// read-only transaction of its own (about 0.3 ms a line on the embedded engine, bench_import);
// the busy cursor, the main window's status line every 200 lines, and pending window messages let
// run about every 50 ms. Not after every line: on screen the grid repaints at each of them, and
// 10 000 rows with a repaint after each took 105 s instead of 0.1 s.

#include <filesystem>

#include "batch/tfrm_lote.h"

namespace pravec::batch {

// The whole command: TFormConfig filled from config_columns.ini and shown modally (anything but
// "Ok" ends the command), PrepararImportacao, the open-file dialog on the last spreadsheet
// (Cancel ends the command), ImportarPlanilha.
void ImportarExcel(TFrmLote& frm);

// Reads the layout from frm.ConfigColumns (CarregarColunas) and prepares the list's options from
// it: LoteAplicarPrecos (some table takes price columns or previous prices), "Guardar Preço
// Anterior" (unchecked, then checked when the clerk answers Yes to "Gostaria de salvar os preços
// anteriores?", asked only when the list carries prices), "Não calcular" enabled only then, and
// the grid's columns (OcultarColunas; Perc shown when eValor is not 0).
void PrepararImportacao(TFrmLote& frm);

// Empties the list and reads the lines of worksheet NumeroAba of the workbook at `path` into it
// (see above); UltimaPlanilha becomes `path` before anything is read. "Executar" is enabled when
// rows came in. Raises Error("Erro: ...") as described above.
void ImportarPlanilha(TFrmLote& frm, const std::filesystem::path& path);

// The code cell of a line as a product code: an empty cell or a text of blanks is 0, a whole
// number or a text of one is its number; anything else raises a ConvertError naming the text.
int CodigoDaCelula(const workbook::CellValue& v);

}  // namespace pravec::batch
