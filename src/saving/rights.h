#pragma once
// What the user's rights let a write do, as one check for the main window's save and every batch
// path (the run, calculated or price-only, the preview, the undo): a price the window would not
// let the clerk save is refused wherever it comes from, with the same reason.
//
// - A price of a code of the 50 000 table needs PERMISSAO_CALCULO_50000.
// - A family whose numerical promotion is in the restricted list needs
//   PERMISSAO_CALCULO_PROMOCOES: its prices and its flags stay as they are (a change of its flags
//   would lift the restriction itself).
// - A cash price whose margin over the exit cost is not above 0 needs PERMISSAO_CALCULO_NEGATIVO.
//
// Cost: FamilyPromotion is one read of n_promocao; the rest reads only the rights in memory.

#include <optional>
#include <string>
#include <string_view>

#include "data/database.h"
#include "pricing/window_state.h"

namespace pravec::saving {

// What a user without PERMISSAO_CALCULO is told by every batch command; nothing runs.
inline constexpr const char* kNoCalculationRight =
    "Usuário sem permissão para calcular (PERMISSAO_CALCULO): nada foi executado.";

enum class Refusal { None, Table50000, RestrictedPromotion, NegativeMargin };

// The reason as a row of a batch result names it ("sem permissão para o 50.000", ...); empty for
// None.
std::string_view RefusalText(Refusal refusal);

// Whether the numerical promotion `promotion` (as the family's flag 2 reads) is restricted for
// the user.
bool IsRestrictedPromotion(const pricing::Rights& rights, std::string_view promotion);

// Why the user may not write the prices of `code`: a 50 000 code without that right; None when
// the user may.
Refusal CodeRefusal(const pricing::Rights& rights, int code);

// Why the user may not write the prices or flags of a family whose numerical promotion is
// `promotion` (none read: not restricted); None when the user may.
Refusal FamilyRefusal(const pricing::Rights& rights, const std::optional<std::string>& promotion);

// Why the user may not save a cash price with this margin (in percent); None when the user may.
Refusal MarginRefusal(const pricing::Rights& rights, double margin);

// The numerical promotion (flag 2) of the family `familyCode` as the connection sees it; none
// when the family has no flags. Read only when the user lacks the promotion right and some
// promotion is restricted, otherwise none without a read.
std::optional<std::string> FamilyPromotion(data::Database& database, const pricing::Rights& rights,
                                           int familyCode);
inline constexpr const char* kFamilyPromotionSql =
    "Select flag2 From n_promocao Where produto = :produto";

}  // namespace pravec::saving
