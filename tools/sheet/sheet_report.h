#pragma once
// The sheet of the main window as one JSON object, for pravec-sheet:
//   "fields"       one member per field of the calculation sheet, named as the field:
//                  {"text": shown text, "value": the number it reads as, "locked": bool}
//   "labels"       the captions of lblCodigo, lblProduto, lblItens, Label57, Label30,
//                  LabelLucroVorta and eBikeUsada
//   "productInfo"  every field of ProductInfo, named as in the record
//   "rights"       the user's four rights and RestrictedPromotions
//   "controls"     every control of the window by name: {"text"} of an edit box, a drop-down list
//                  or a date, {"caption"} of the others, and "checked", "enabled", "visible"
//   "focused"      the name of the control with the focus, or null
//   "messages"     the text of every message box shown, in order
// and, when asked, the members of `extra` after them (HistoryJson's "history").

#include <string>
#include <string_view>
#include <vector>

#include "history/price_history.h"
#include "history/store_comparison.h"
#include "mainwindow/form_principal.h"
#include "tools/common/console.h"

namespace pravec::tools {

struct ReportMember {
    std::string name;
    std::string json;
};

std::string SheetReport(mainwindow::TFormPrincipal& window,
                        const std::vector<std::string>& messages,
                        const std::vector<ReportMember>& extra = {});

// The calculations of a product's history, newest first, as a JSON array of objects:
//   "dataHora" "yyyy-mm-ddThh:mm:ss" (null when the record had no date), "usuario",
//   "custoSaida", "precos" (cash, 30, 30/60, 30/60/90 days, counter I, counter II), "lucro",
//   "lote" (a batch saved it, or put it back when undone), "arquivo" (the batch's list file).
std::string HistoryJson(const std::vector<history::Calculation>& calculations);

// The stores side by side as a JSON array, one object per store in the chooser's order:
//   "loja", "precos" (the product row's six current prices), "custoSaida" and "lucro" (as the
//   store's sheet computes them), "ultimoCalculo" ({"dataHora", "usuario"}, null when the product
//   was never calculated there), "estoque"; or "loja" and "erro", why the store has no figures.
std::string StoresJson(const std::vector<history::StoreFigures>& stores);

}  // namespace pravec::tools
