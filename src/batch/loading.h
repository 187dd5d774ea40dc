#pragma once
// Loading products into a batch list: the row of a code typed into the batch window's code-entry
// panel, and the rows of a spreadsheet line's family (the window's ExpandirReferencia). Each is
// one statement on the query it is given, whose transaction the caller has started; the batch
// window starts a read-only one per lookup and ends it afterwards. Nothing here knows the window.

#include <optional>
#include <string>

#include "batch/cell_reader.h"
#include "batch/list_table.h"
#include "config/import_layout.h"
#include "data/connection.h"

namespace pravec::batch {

// The statement of TypedCodeRow.
inline constexpr const char* kTypedCodeSql =
    "Select Codigo, Codigo_Referencia, Nome, Tipo, Cor, Vorta2 From Produtos Where Codigo = "
    ":Codigo";

// The layout of a product's table, by its code: 5 000 000 to 5 999 999 Tab50000, and so on to
// Tab90000; TabNormal for the normal codes (and any other).
const config::TTabela& TabelaDoCodigo(const config::ImportLayout& layout, int code);
// Some table takes its products' previous prices (rule 2 "Preço Anterior").
bool PreviousPriceMode(const config::ImportLayout& layout);

// The row of a typed code: Codigo, Produto (name, type and colour) and Valor (the 30-day price);
// none when the code does not exist.
std::optional<ListRecord> TypedCodeRow(data::Query& query, int code);

// The query of a spreadsheet line under `layout`: the family of :Codigo, its normal products and
// the copies of the promotion tables that the layout takes prices, an in/out column or previous
// prices for, with their previous and minimum prices. The text is the same for every line of an
// import.
std::string FamilyQuery(const config::ImportLayout& layout);
// Opens the family of the reference product `code` (FamilyQuery); false when it has no row.
bool OpenFamily(data::Query& query, const config::ImportLayout& layout, int code);
// Appends to `list` the rows of the family that OpenFamily opened, each with the new prices,
// flags and table values that the line's cells give it (Perc `percent`, Empresa `store`); a row
// with nothing to take is left out. Raises what the database or a cell's conversion raises; the
// rows appended before stay.
void AppendFamilyRows(data::Query& query, const config::ImportLayout& layout, int code,
                      const std::string& store, const CellReader& cell, bool previousPriceMode,
                      int percent, ListTable& list);

}  // namespace pravec::batch
