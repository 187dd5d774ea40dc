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

#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/form_principal.h"
#include "tools/common/console.h"

namespace pravec::tools {

std::string SheetReport(mainwindow::TFormPrincipal& window,
                        const std::vector<std::string>& messages);

}  // namespace pravec::tools
