#pragma once
// Loading products into the batch window's list: the code typed into the code-entry panel and
// the family of a spreadsheet line (ExpandirReferencia), on the main window's connection (the
// database of the store chosen there). The statements are batch/loading.h's.
//
// Cost: one query per lookup, in a read-only transaction of its own (a read-write start writes
// the database's header page), started when the lookup starts and ended when it is done, however
// it ends: an open batch window holds no transaction open in the store's database. Failures (a
// database error, a cell that is no number) are raised to the caller; the rows appended before
// stay.

#include <string>

#include "batch/cell_reader.h"
#include "batch/list_table.h"
#include "config/import_layout.h"
#include "data/connection.h"
#include "toolkit/application.h"
#include "toolkit/grid.h"

namespace pravec::batch {

class ListLoader {
  public:
    // The batch window's controls that the loads work on.
    struct View {
        toolkit::Control& DBGrid1;  // the list's grid: the row being edited is stored first
        toolkit::Control& eCodigo;  // the code box of the code-entry panel
        toolkit::Control& eValor;   // "Aumentar": the percentage of the rows loaded
    };

    ListLoader(toolkit::Application& app, data::Connection& connection, ListTable& list, View view);

    // The whole-number percentage of eValor (a text that is no number counts as 0).
    int Percentual() const;

    // Enter in the code box: appends the row of the typed code with Perc and Empresa `store` and
    // makes it current; a code that does not exist is told ("Código não encontrado") and false
    // returned. The box keeps the focus with its text selected. An empty box raises ConvertError.
    bool AdicionarCodigo(const std::string& store);

    // Appends the rows of a spreadsheet line: the reference product `code` and those of its
    // promotion copies whose tables `layout` imports, with the new prices, flags and table values
    // that the line's cells give them (batch/loading.h). A code without a family is told
    // ("Código N não encontrado") and appends nothing.
    void ExpandirReferencia(const config::ImportLayout& layout, int code, const std::string& store,
                            const CellReader& cell, bool previousPriceMode);

  private:
    // The window's lookup transaction, started read-only.
    class Lookup;

    toolkit::Application& app_;
    ListTable& list_;
    View view_;
    data::Transaction tra_;
    data::Query qry_;
};

}  // namespace pravec::batch
