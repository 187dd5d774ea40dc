#pragma once
// The four dollar quotations that an imported product keeps, in the order of the sheet's dollar
// group ("Cotações $"): each row's caption, its value field, the date picker beside it ("Data da
// Informação") and the columns of Calculo that keep the value and its date. The sheet shows them,
// the product load fills them, the history record writes them back.

#include <array>

#include "pricing/sheet.h"

namespace pravec::pricing {

struct DollarRow {
    const char* caption;
    Field value;
    const char* date;        // the date picker's control name
    const char* column;      // Calculo's column of the value
    const char* dateColumn;  // Calculo's column of its date
};

inline constexpr std::array<DollarRow, 4> kDollarRows{{
    {"Negociado", Field::eDolarNegociado, "eDtDolarNegociado", "dola_negociado",
     "dola_dt_negociado"},
    {"Calculado", Field::eDolarCalculado, "eDtDolarCalculado", "dola_calculado",
     "dola_dt_calculado"},
    {"Pago", Field::eDolarPago, "eDtDolarPago", "dola_pago", "dola_dt_pago"},
    {"Recalculado", Field::eDolarRecalculado, "eDtDolarRecalculado", "dola_recalculado",
     "dola_dt_recalculado"},
}};

}  // namespace pravec::pricing
