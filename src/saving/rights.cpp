/*
 * Turns the user's rights into a Refusal, which callers compare with None or pass to RefusalText
 * for the wording. FamilyPromotion supplies the promotion that FamilyRefusal judges, and is the
 * one function here that reads the database.
 */
#include "saving/rights.h"

#include <algorithm>

namespace pravec::saving {

std::string_view RefusalText(Refusal refusal) {
    switch (refusal) {
        case Refusal::Table50000:
            return "sem permissão para o 50.000";
        case Refusal::RestrictedPromotion:
            return "promoção restrita";
        case Refusal::NegativeMargin:
            return "lucro negativo sem permissão";
        case Refusal::None:
            break;
    }
    return {};
}

bool IsRestrictedPromotion(const pricing::Rights& rights, std::string_view promotion) {
    const auto& restricted = rights.RestrictedPromotions;
    return !rights.PermPromocoes &&
           std::find(restricted.begin(), restricted.end(), promotion) != restricted.end();
}

Refusal CodeRefusal(const pricing::Rights& rights, int code) {
    // Both ends belong to the range: 5 000 000 and 5 999 999 are refused without the right, 4 999
    // 999 and 6 000 000 are not.
    return !rights.PermCalculo50000 && code >= 5'000'000 && code <= 5'999'999 ? Refusal::Table50000
                                                                              : Refusal::None;
}

Refusal FamilyRefusal(const pricing::Rights& rights, const std::optional<std::string>& promotion) {
    return promotion && IsRestrictedPromotion(rights, *promotion) ? Refusal::RestrictedPromotion
                                                                  : Refusal::None;
}

Refusal MarginRefusal(const pricing::Rights& rights, double margin) {
    // A margin of exactly 0 counts as negative here: 0.01 passes without the right, 0 does not.
    return margin > 0 || rights.PermNegativo ? Refusal::None : Refusal::NegativeMargin;
}

std::optional<std::string> FamilyPromotion(data::Database& database, const pricing::Rights& rights,
                                           int familyCode) {
    // Skipping the read cannot change the answer, since in both cases IsRestrictedPromotion is
    // false for whatever promotion it is given.
    if (rights.PermPromocoes || rights.RestrictedPromotions.empty())
        return std::nullopt;
    data::Query& q = database.read(kFamilyPromotionSql);
    q.param("produto").setInt(familyCode);
    q.open();
    std::optional<std::string> promotion;
    // A family without a row and one whose flag is null both give no promotion. The number becomes
    // plain decimal text, such as "3", and is compared as text with the entries of the restricted
    // list.
    if (!q.eof() && !q.field("flag2").isNull())
        promotion = std::to_string(q.field("flag2").asInt());
    q.close();
    return promotion;
}

}  // namespace pravec::saving
