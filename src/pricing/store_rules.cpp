// The store-specific steps of the nine pipelines: the factory value (step 6), the exit ICMS
// (step 9), the exit PIS and Cofins (step 10), IRPJ (step 11), CSLL (step 12) and the social
// security charge (step 14). Within a store's step the assignments run in the order listed; a later
// one overrides an earlier one.

#include <array>
#include <utility>

#include "pricing/pipeline.h"

namespace pravec::pricing::pipeline {

namespace {

using enum Field;

// The common end of a store's rate step: a used bicycle gets rate 0 (its lock state stays), the
// rate is written, and its amount is computed only for a rate above 0; otherwise the amount is 0.
template <typename Amount>
void finishRate(Run& r, Field rateField, double rate, Field amountField, Amount amount) {
    if (r.usedBike)
        rate = 0;
    r.set(rateField, rate);
    if (r.rate(rateField) > 0) {
        r.set(amountField, amount());
    } else {
        r.set(amountField, 0.0);
    }
}

// Rate × the cash price: IRPJ, CSLL, social security and most exit ICMS rates.
void rateOfPrice(Run& r, Field rateField, double rate, Field amountField) {
    finishRate(r, rateField, rate, amountField, [&] { return r.percentOf(rateField, r.price); });
}

// The same with the rate imposed: the field is locked.
void lockedRateOfPrice(Run& r, Field rateField, double rate, Field amountField) {
    r.lock(rateField);
    rateOfPrice(r, rateField, rate, amountField);
}

// Exit PIS and Cofins are net of their entry amounts.
void exitPisCofins(Run& r, double pis, double cofins) {
    finishRate(r, ePIS_Saida, pis, vPIS_Saida,
               [&] { return r.percentOf(ePIS_Saida, r.price) - r.get(vPIS_Entrada); });
    finishRate(r, eCofins_Saida, cofins, vCofins_Saida,
               [&] { return r.percentOf(eCofins_Saida, r.price) - r.get(vCofins_Entrada); });
}

// The class rule: the rate is imposed (and locked) when the product is a lubricant and a tyre or
// tube of Filo "M" both or neither; in the two mixed cases the field keeps its value and lock.
double classRule(Run& r, Field f, double rate) {
    if (r.product.IsGreaseOrOil != r.mt())
        return r.rate(f);
    r.lock(f);
    return rate;
}

// ---- Step 6, factory value ----

void factoryVorta(Run& r) {
    r.set(eValorFabrica, r.get(ePedido) + r.get(vIPI_Entrada) + r.get(vPIS_Entrada) +
                             r.get(vCofins_Entrada) + r.get(vSubstituicao) + r.get(vFrete));
    // The entry ICMS stays out for tyres, inner tubes and lubricants of Filo "M".
    if (!(r.filo("M") && (r.product.IsTyreOrTube || r.product.IsGreaseOrOil)))
        r.set(eValorFabrica, r.get(eValorFabrica) + r.get(vICMS_Entrada));
}

void factoryCommon(Run& r) {
    r.set(eValorFabrica, r.get(ePedido) + r.get(vIPI_Entrada) + r.get(vICMS_Entrada) +
                             r.get(vSubstituicao) + r.get(vFrete));
}

void factoryFernog(Run& r) {
    if (r.product.Origin == 1) {
        r.set(eValorFabrica, r.get(ePedido) + r.get(vIPI_Entrada) + r.get(vICMS_Entrada) +
                                 r.get(vPIS_Entrada) + r.get(vCofins_Entrada) +
                                 r.get(vSubstituicao) + r.get(vFrete));
    } else {
        factoryCommon(r);
    }
}

// ---- Step 9, exit ICMS ----

bool substitution(const Run& r) {
    return r.get(eSubstituicao).sign() != 0;
}

void icmsVorta(Run& r) {
    const ProductInfo& p = r.product;
    r.lock(eICMS_Saida);
    double rate = r.rate(eICMS_Saida);
    if (!r.filo("M") && !p.IsGreaseOrOil)
        rate = 7.1;
    if (r.filo("M") && !p.IsTyreOrTube && !p.IsGreaseOrOil)
        rate = 10;
    if (r.filo("M") && p.IsTyreOrTube)
        rate = 0;
    if (r.filo("O") && p.IsTyreOrTube)
        rate = 0;
    if (p.IsGreaseOrOil)
        rate = 0;
    if (r.filo("M") && (r.labelContains("TINTA") || p.IsGreaseOrOil || p.IsTyreOrTube))
        rate = 0;
    if (r.cst("60"))
        rate = 0;
    if (r.usedBike || substitution(r))
        rate = 0;
    finishRate(r, eICMS_Saida, rate, vICMS_Saida,
               [&] { return r.percentOf(eICMS_Saida, r.price) - r.get(vICMS_Entrada); });
}

void icmsKarvel(Run& r) {
    const ProductInfo& p = r.product;
    double rate = 9;  // left editable
    if (r.usedBike || substitution(r))
        rate = 0;
    if (r.filo("M") && (r.labelContains("TINTA") || p.IsGreaseOrOil || p.IsTyreOrTube))
        rate = 0;
    rateOfPrice(r, eICMS_Saida, rate, vICMS_Saida);
}

void icmsFernog(Run& r) {
    const ProductInfo& p = r.product;
    r.lock(eICMS_Saida);
    double rate = 0;
    if (!r.filo("M") && !p.IsGreaseOrOil)
        rate = 4;
    // Imported goods of Filo "M": no entry credit.
    if (r.filo("M") && p.Origin == 1)
        rate = 18.91;
    if (r.usedBike || substitution(r))
        rate = 0;
    rateOfPrice(r, eICMS_Saida, rate, vICMS_Saida);
}

void icmsZmFerno(Run& r) {
    r.lock(eICMS_Saida);
    double rate = 10.7;
    if (r.usedBike || substitution(r))
        rate = 0;
    rateOfPrice(r, eICMS_Saida, rate, vICMS_Saida);
}

void icmsOlvena(Run& r) {
    r.lock(eICMS_Saida);
    double rate = 7.3;
    if (r.usedBike || substitution(r))
        rate = 0;
    rateOfPrice(r, eICMS_Saida, rate, vICMS_Saida);
}

void icmsSolmi(Run& r) {
    r.lock(eICMS_Saida);
    double rate = 19;
    if (r.cst("60"))
        rate = 0;
    if (r.usedBike || substitution(r))
        rate = 0;
    // The CAT share applies inside the ICMS itself, which the CAT reduction leaves alone.
    finishRate(r, eICMS_Saida, rate, vICMS_Saida, [&] {
        return r.get(eCAT).percent() * r.price * r.get(eICMS_Saida).percent() -
               r.get(vICMS_Entrada);
    });
}

// LUNDRÁ, TIRSOL and KARZEL.
void icmsNone(Run& r) {
    lockedRateOfPrice(r, eICMS_Saida, 0, vICMS_Saida);
}

// ZELMAR, ZMA-1, ZMB-1 and ZM-DORVA. Only a positive substitution zeroes the rate here; in every
// other pipeline any substitution other than 0 does.
void icmsZelmar(Run& r) {
    r.lock(eICMS_Saida);
    double rate = 10.7;  // ZELMAR, ZMB-1, ZM-DORVA
    if (r.storeIs("ZMA-1"))
        rate = 9.5;
    if (r.usedBike || r.get(eSubstituicao).sign() > 0)
        rate = 0;
    rateOfPrice(r, eICMS_Saida, rate, vICMS_Saida);
}

// ---- Step 10, exit PIS and Cofins ----

void pisCofinsVortaSolmi(Run& r) {
    const ProductInfo& p = r.product;
    r.lock(ePIS_Saida);
    r.lock(eCofins_Saida);
    double pis = 0.65;
    double cofins = 3;
    if (p.IsTyreOrTube || p.IsGreaseOrOil || r.usedBike) {
        pis = 0;
        cofins = 0;
    }
    exitPisCofins(r, pis, cofins);
}

void pisCofinsFernog(Run& r) {
    const ProductInfo& p = r.product;
    r.lock(ePIS_Saida);
    r.lock(eCofins_Saida);
    double pis = 1.65;
    double cofins = 7.6;
    // Inner tubes for bicycles keep the rates.
    const bool tyreOfOtherLine = p.IsTyreOrTube && !r.filo("M") && !r.labelContains("BICICLETA");
    if (p.IsGreaseOrOil || r.usedBike || r.mt() || tyreOfOtherLine) {
        pis = 0;
        cofins = 0;
    }
    exitPisCofins(r, pis, cofins);
}

// LUNDRÁ, TIRSOL and KARZEL: the product's own exit rates, as loaded.
void pisCofinsAsLoaded(Run& r) {
    r.lock(ePIS_Saida);
    r.lock(eCofins_Saida);
    double pis = r.rate(ePIS_Saida);
    double cofins = r.rate(eCofins_Saida);
    if (r.mt() || r.product.IsGreaseOrOil || r.usedBike) {
        pis = 0;
        cofins = 0;
    }
    exitPisCofins(r, pis, cofins);
}

// OLVENA keeps the product's rates, editable, only for a product that is exactly one of
// tyre/tube and lubricant, has no "BICICLETA" in its label, has a CST_ICMS other than "00" and
// is not a used bicycle.
void pisCofinsOlvena(Run& r) {
    const ProductInfo& p = r.product;
    double pis = r.rate(ePIS_Saida);
    double cofins = r.rate(eCofins_Saida);
    if (p.IsTyreOrTube == p.IsGreaseOrOil || r.labelContains("BICICLETA")) {
        r.lock(ePIS_Saida);
        r.lock(eCofins_Saida);
        pis = 0;
        cofins = 0;
    }
    if (r.cst("00") || r.usedBike) {
        pis = 0;
        cofins = 0;
    }
    exitPisCofins(r, pis, cofins);
}

// KARVEL, ZM-FERNO and the ZELMAR pipeline.
void pisCofinsNone(Run& r) {
    r.lock(ePIS_Saida);
    r.lock(eCofins_Saida);
    exitPisCofins(r, 0, 0);
}

// ---- Step 11, IRPJ ----

void irpjVortaLundra(Run& r) {
    rateOfPrice(r, eIRPJ, classRule(r, eIRPJ, 1.8), vIRPJ);
}

void irpjTirsol(Run& r) {
    double rate = r.rate(eIRPJ);
    if (!r.mt() && !r.product.IsGreaseOrOil) {
        r.lock(eIRPJ);
        rate = 1.8;
    }
    rateOfPrice(r, eIRPJ, rate, vIRPJ);
}

void irpjFernog(Run& r) {
    rateOfPrice(r, eIRPJ, classRule(r, eIRPJ, 1.3), vIRPJ);
}

void irpjSolmi(Run& r) {
    lockedRateOfPrice(r, eIRPJ, r.cst("00") ? 0.54 : 0.5, vIRPJ);
}

void irpjNone(Run& r) {
    lockedRateOfPrice(r, eIRPJ, 0, vIRPJ);
}

// ---- Step 12, CSLL ----

// VORTA, LUNDRÁ, TIRSOL and KARZEL.
void csllClass12(Run& r) {
    rateOfPrice(r, eCSLL, classRule(r, eCSLL, 1.2), vCSLL);
}

void csllFernog(Run& r) {
    rateOfPrice(r, eCSLL, classRule(r, eCSLL, 1.03), vCSLL);
}

void csllSolmi(Run& r) {
    lockedRateOfPrice(r, eCSLL, r.cst("00") ? 0.54 : 0.5, vCSLL);
}

void csllNone(Run& r) {
    lockedRateOfPrice(r, eCSLL, 0, vCSLL);
}

// ---- Step 14, social security ----

// VORTA, LUNDRÁ, TIRSOL, KARZEL and FERNOG, for every product.
void socialSecurity102(Run& r) {
    lockedRateOfPrice(r, ePREVIDENCIA, 1.02, vPrevidencia);
}

void socialSecuritySolmi(Run& r) {
    lockedRateOfPrice(r, ePREVIDENCIA, r.cst("00") ? 4.6 : 4.1, vPrevidencia);
}

void socialSecurityNone(Run& r) {
    lockedRateOfPrice(r, ePREVIDENCIA, 0, vPrevidencia);
}

// ---- The nine pipelines ----

// clang-format off
//                            step 6         step 9       step 10              step 11          step 12      step 14
constexpr StoreRules kVorta  {factoryVorta,  icmsVorta,   pisCofinsVortaSolmi, irpjVortaLundra, csllClass12, socialSecurity102};
constexpr StoreRules kKarvel {factoryCommon, icmsKarvel,  pisCofinsNone,       irpjNone,        csllNone,    socialSecurityNone};
constexpr StoreRules kFernog {factoryFernog, icmsFernog,  pisCofinsFernog,     irpjFernog,      csllFernog,  socialSecurity102};
constexpr StoreRules kZmFerno{factoryCommon, icmsZmFerno, pisCofinsNone,       irpjNone,        csllNone,    socialSecurityNone};
constexpr StoreRules kLundra {factoryCommon, icmsNone,    pisCofinsAsLoaded,   irpjVortaLundra, csllClass12, socialSecurity102};
constexpr StoreRules kSolmi  {factoryCommon, icmsSolmi,   pisCofinsVortaSolmi, irpjSolmi,       csllSolmi,   socialSecuritySolmi};
constexpr StoreRules kTirsol {factoryCommon, icmsNone,    pisCofinsAsLoaded,   irpjTirsol,      csllClass12, socialSecurity102};
constexpr StoreRules kZelmar {factoryCommon, icmsZelmar,  pisCofinsNone,       irpjNone,        csllNone,    socialSecurityNone};
constexpr StoreRules kOlvena {factoryCommon, icmsOlvena,  pisCofinsOlvena,     irpjNone,        csllNone,    socialSecurityNone};
// clang-format on

// The store codes and their pipelines: TIRSOL serves KARZEL too, ZELMAR the whole group and ZMB-1.
constexpr std::array<std::pair<std::string_view, const StoreRules*>, 13> kDispatch{{
    {"VORTA", &kVorta},
    {"KARVEL", &kKarvel},
    {"FERNOG", &kFernog},
    {"ZM-FERNO", &kZmFerno},
    {"LUNDRÁ", &kLundra},
    {"SOLMI", &kSolmi},
    {"TIRSOL", &kTirsol},
    {"KARZEL", &kTirsol},
    {"ZMA-1", &kZelmar},
    {"ZMB-1", &kZelmar},
    {"ZM-DORVA", &kZelmar},
    {"ZELMAR", &kZelmar},
    {"OLVENA", &kOlvena},
}};

}  // namespace

const StoreRules* rulesFor(std::string_view store) {
    for (const auto& [code, rules] : kDispatch) {
        if (code == store)
            return rules;
    }
    return nullptr;
}

}  // namespace pravec::pricing::pipeline
