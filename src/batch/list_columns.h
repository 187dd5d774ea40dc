#pragma once
// The columns of the batch list's grid: the 37 fields of a list row in their order, with their
// titles and widths, and which of them the import layout shows.

#include "batch/list_record.h"
#include "config/import_layout.h"
#include "toolkit/grid.h"

namespace pravec::batch {

// Adds the list's columns to `grid`, every one visible: the code, the product, the percentage, the
// cost, the profit and the result read-only; numbers to the right.
void AddListColumns(toolkit::Grid& grid);
// The title of a field's column, as the grid's header shows it.
const char* ListColumnTitle(ListField f);

// The visibility of the grid's columns from the import layout: a column of the spreadsheet shown
// when the layout names its letter, the table and quantity columns when a promotion table takes
// them; `show` shows the price and result columns.
void OcultarColunas(toolkit::Grid& grid, const config::ImportLayout& layout, bool show);

}  // namespace pravec::batch
