// The store pipelines of RecalculateSheet, store by store, on products whose outcomes are worked
// out by hand from the pricing rules. Unless a case says otherwise the purchase data are those of
// kPurchase (engine_fixture.h) and the product is an ordinary part of Filo "M", CST_ICMS "00".
//
// The shared entry side of that purchase: IPI 10 % of 100 = 10; PIS and Cofins on 110 = 1,815 and
// 8,36; freight 2 % of 90 + 10 = 2; ICMS 12 % of 110 = 13,2. Factory value 90 + 10 + 13,2 + 2 =
// 115,2 (VORTA: 90 + 10 + 1,815 + 8,36 + 2 + 13,2 = 125,375). Expenses 17 % of 200 = 34.

#include <string>
#include <vector>

#include "pricing/engine_fixture.h"

namespace pravec::pricing {
namespace {

using enum Field;

// Relies on the defaults of Product: label "CORRENTE KMC", Filo "M", origin 0, no class flag, no
// exit IPI. Changing a default there shifts the expected numbers here and for the products below
// that name only some of their fields.
const Product kOrdinary{};

// GoogleTest builds a new fixture for each TEST_F, so nothing carries over from one test to the
// next. Inside a test the cases share one sheet and one WindowState, and it is load() that puts
// them back between cases.
class RecalculateSheetTest : public EngineFixture {};

// VORTA traced through: the exit amounts are 6,8 − 0,515 − 2,36 + 3,6 + 2,4 + 2,04 = 11,965. Cost
// is 125,375 + 34 + 11,965 = 171,34. The branch value takes half of the exit amounts and no
// expenses: 125,375 + 5,9825, written 131,36. The margin is (200 − 171,34) / 200 = 14,33 %.
TEST_F(RecalculateSheetTest, EveryStoreRunsItsPipelineOnAnOrdinaryProduct) {
    struct Case {
        const char* store;
        // Filled by position, so the order must match the columns of the table. An exit amount is
        // the rate on the cash price of 200 less the entry credit, where the store takes one:
        // VORTA's ICMS is 20 − 13,2 = 6,8, while KARVEL's 9 % gives the full 18. PIS at 0,65 % is
        // 1,3 − 1,815 = −0,515, so a credit larger than the tax stays negative.
        double icms, vIcms, pis, vPis, cofins, vCofins, irpj, vIrpj, csll, vCsll, prev, vPrev, card,
            cat, fabrica, custo, filial, lucro;
        bool icmsLocked;
    };
    // clang-format off
    const std::vector<Case> cases{
        // store      ICMS  vICMS PIS   vPIS    Cof  vCof   IRPJ  vIRPJ CSLL  vCSLL Prev  vPrev card CAT fabrica  custo   filial  lucro
        {"VORTA",     10,   6.8,  0.65, -0.515, 3,   -2.36, 1.8,  3.6,  1.2,  2.4,  1.02, 2.04, 0,   100, 125.375, 171.34, 131.36, 14.33, true},
        {"KARVEL",    9,    18,   0,    0,      0,   0,     0,    0,    0,    0,    0,    0,    3,   100, 115.2,   167.2,  124.2,  16.4,  false},
        {"LUNDRÁ",    0,    0,    1.65, 1.485,  7.6, 6.84,  1.8,  3.6,  1.2,  2.4,  1.02, 2.04, 0,   100, 115.2,   165.57, 123.38, 17.22, true},
        {"TIRSOL",    0,    0,    1.65, 1.485,  7.6, 6.84,  1.8,  3.6,  1.2,  2.4,  1.02, 2.04, 0,   100, 115.2,   165.57, 123.38, 17.22, true},
        {"KARZEL",    0,    0,    1.65, 1.485,  7.6, 6.84,  1.8,  3.6,  1.2,  2.4,  1.02, 2.04, 0,   100, 115.2,   165.57, 123.38, 17.22, true},
        {"FERNOG",    0,    0,    1.65, 1.485,  7.6, 6.84,  1.3,  2.6,  1.03, 2.06, 1.02, 2.04, 0,   100, 115.2,   164.23, 122.71, 17.88, true},
        {"SOLMI",     19,   5.8,  0.65, -0.515, 3,   -2.36, 0.54, 0.54, 0.54, 0.54, 4.6,  4.6,  3,   50,  115.2,   157.81, 119.50, 21.10, true},
        {"ZM-FERNO",  10.7, 21.4, 0,    0,      0,   0,     0,    0,    0,    0,    0,    0,    0,   100, 115.2,   170.6,  125.9,  14.7,  true},
        {"ZELMAR",    10.7, 21.4, 0,    0,      0,   0,     0,    0,    0,    0,    0,    0,    3,   100, 115.2,   170.6,  125.9,  14.7,  true},
        {"ZM-DORVA",  10.7, 21.4, 0,    0,      0,   0,     0,    0,    0,    0,    0,    0,    3,   100, 115.2,   170.6,  125.9,  14.7,  true},
        {"ZMA-1",     9.5,  19,   0,    0,      0,   0,     0,    0,    0,    0,    0,    0,    3,   100, 115.2,   168.2,  124.7,  15.9,  true},
        {"ZMB-1",     10.7, 21.4, 0,    0,      0,   0,     0,    0,    0,    0,    0,    0,    0,   100, 115.2,   170.6,  125.9,  14.7,  true},
        {"OLVENA",    7.3,  14.6, 0,    0,      0,   0,     0,    0,    0,    0,    0,    0,    0,   100, 115.2,   163.8,  122.5,  18.1,  true},
    };
    // clang-format on
    // FERNOG's cost 164,225 rounds half away from zero on its decimal value; its margin 17,885 and
    // LUNDRÁ's 17,215 and SOLMI's 21,095 go to the even neighbour. SOLMI's CAT of 50 halves IRPJ,
    // CSLL and social security (1,08, 1,08, 9,2) but neither the negative PIS and Cofins nor the
    // ICMS, which is 50 % × 200 × 19 % − 13,2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        // The code lies in a range with an expense rate of 17 for ordinary parts, while load()
        // puts 20 in the field. An expected 17 therefore shows that the rate was replaced and not
        // merely left alone.
        load(c.store, 1'234'567, kOrdinary);
        engine.RecalculateSheet();
        // The credit card amount is 0 even for the stores with a rate of 3, and the cost has no
        // part for it: KARVEL's is 115,2 + 34 + 18 = 167,2. An exit IPI rate of 0 gives an amount
        // of 0, not the entry IPI of 10 as a negative credit.
        expectValues({
            {vIPI_Entrada, 10},
            {vSubstituicao, 0},
            {vPIS_Entrada, 1.815},
            {vCofins_Entrada, 8.36},
            {vFrete, 2},
            {vICMS_Entrada, 13.2},
            {eICMS_Saida, c.icms},
            {vICMS_Saida, c.vIcms},
            {ePIS_Saida, c.pis},
            {vPIS_Saida, c.vPis},
            {eCofins_Saida, c.cofins},
            {vCofins_Saida, c.vCofins},
            {eIRPJ, c.irpj},
            {vIRPJ, c.vIrpj},
            {eCSLL, c.csll},
            {vCSLL, c.vCsll},
            {ePREVIDENCIA, c.prev},
            {vPrevidencia, c.vPrev},
            {eIPI_Saida, 0},
            {vIPI_Saida, 0},
            {eDespesas, 17},
            {vDespesas, 34},
            {eCartaoCredito, c.card},
            {vCartaoCredito, 0},
            {eCAT, c.cat},
            {eValorFabrica, c.fabrica},
            {eCusto, c.custo},
            {eFilial, c.filial},
            {eLucro, c.lucro},
        });
        // KARVEL is the only store in the table whose exit ICMS stays editable.
        EXPECT_EQ(sheet.locked(eICMS_Saida), c.icmsLocked);
        EXPECT_FALSE(sheet.locked(eIPI_Entrada));
        // These locks hold for every store on an ordinary product. They do not hold for every
        // product: OLVENA leaves exit PIS and Cofins editable for some tyres and lubricants, as a
        // later test expects.
        for (Field f : {eCAT, eIPI_Saida, ePIS_Saida, eCofins_Saida, eDespesas, ePREVIDENCIA,
                        eCusto, eFilial, eLucro}) {
            EXPECT_TRUE(sheet.locked(f)) << fieldInfo(f).name;
        }
        // Blue marks a positive margin, and every margin in the table is above 0. The black and
        // red cases are in the margin test further down.
        EXPECT_EQ(sheet.control(eLucro).font().color, toolkit::kBlue);
    }
}

// One product in one store, with only the fields that matter to the rule in question. A field
// missing from `expected`, `locked` or `unlocked` is not checked at all, so an empty list means
// "no statement", not "none".
struct ProductCase {
    const char* name;
    const char* store;
    Product product;
    // Written over kPurchase after it has been loaded, so a field named here replaces the standard
    // purchase value and the others keep theirs.
    Values inputs;
    Values expected;
    std::vector<Field> locked;
    std::vector<Field> unlocked;
};

class ProductCaseTest : public EngineFixture {
  protected:
    // Cases do not depend on their order, because load() clears the sheet, rebuilds the product
    // record and forgets typed rates before each one. The checks are EXPECT and not ASSERT, so a
    // failing case does not stop the later ones, and the trace gives its name.
    void run(const std::vector<ProductCase>& cases) {
        for (const ProductCase& c : cases) {
            SCOPED_TRACE(c.name);
            load(c.store, 1'234'567, c.product, c.inputs);
            engine.RecalculateSheet();
            expectValues(c.expected);
            for (Field f : c.locked)
                EXPECT_TRUE(sheet.locked(f)) << fieldInfo(f).name;
            for (Field f : c.unlocked)
                EXPECT_FALSE(sheet.locked(f)) << fieldInfo(f).name;
        }
    }
};

// Exit PIS and Cofins are loaded as 1,65 and 7,6, so a 0 there was written by a rule. IRPJ and
// CSLL are not part of kPurchase and are empty after the clear, so a 0 there can also mean that no
// rule touched them. The case with typed 2,5 and 1,5 tells the two apart: 2,5 % of 200 = 5
// survives.
TEST_F(ProductCaseTest, VortaTaxesByLineAndClass) {
    // Differs from kOrdinary only in its label, so the label alone takes the exit ICMS from 10 to
    // 0. With a rate of 0 the amount is 0 as well, and not −13,2: the entry credit is not taken
    // without an exit rate.
    const Product paint{.label = "TINTA SPRAY PRETO"};
    const Product tyreM{.label = "PNEU PIRELLI 90/90", .tyre = true};
    // Designated initializers must follow the declaration order of Product, so `filo` comes before
    // `tyre` here.
    const Product tyreX{.label = "PNEU PIRELLI 90/90", .filo = "X", .tyre = true};
    const Product tyreO{.label = "PNEU PIRELLI 90/90", .filo = "O", .tyre = true};
    const Product oil{.label = "OLEO MOTUL 4T", .grease = true};
    // Both class flags are set. This is the combination for which VORTA writes IRPJ 1,8 and CSLL
    // 1,2, where a tyre of Filo "M" or a lubricant alone leaves them as they are.
    const Product oilTyre{.label = "PNEU GRAXA", .tyre = true, .grease = true};
    // An ordinary part outside Filo "M". Its entry ICMS becomes 3,5 only when it was above 0: with
    // 0 loaded it stays 0, and the exit amount is the full 7,1 % of 200 = 14,2.
    const Product otherLine{.filo = "N"};
    const Product st60{.cst = "60"};
    run({
        // The entry ICMS still enters the factory value.
        {"paint of Filo M",
         "VORTA",
         paint,
         {},
         {{eICMS_Saida, 0}, {vICMS_Saida, 0}, {eValorFabrica, 125.375}},
         {eICMS_Saida},
         {}},
        // No exit ICMS, PIS or Cofins; IRPJ and CSLL keep what the sheet holds; the entry ICMS
        // stays out of the factory value: 90 + 10 + 1,815 + 8,36 + 2; expenses of the tyre line.
        {"tyre of Filo M",
         "VORTA",
         tyreM,
         {},
         {{eICMS_Saida, 0},
          {ePIS_Saida, 0},
          {vPIS_Saida, 0},
          {eCofins_Saida, 0},
          {eIRPJ, 0},
          {vIRPJ, 0},
          {eCSLL, 0},
          {ePREVIDENCIA, 1.02},
          {vPrevidencia, 2.04},
          {eValorFabrica, 112.175},
          {eDespesas, 15},
          {vDespesas, 30}},
         {ePREVIDENCIA},
         {}},
        {"tyre of Filo M keeps typed IRPJ and CSLL",
         "VORTA",
         tyreM,
         {{eIRPJ, 2.5}, {eCSLL, 1.5}},
         {{eIRPJ, 2.5}, {vIRPJ, 5}, {eCSLL, 1.5}, {vCSLL, 3}},
         {},
         {}},
        // Filo not "M": entry ICMS 3,5 % of 110 = 3,85, exit 7,1 % of 200 − 3,85.
        {"tyre of another Filo",
         "VORTA",
         tyreX,
         {},
         {{eICMS_Entrada, 3.5},
          {vICMS_Entrada, 3.85},
          {eICMS_Saida, 7.1},
          {vICMS_Saida, 10.35},
          {ePIS_Saida, 0},
          {eCofins_Saida, 0},
          {eValorFabrica, 116.025}},
         {eICMS_Saida},
         {}},
        {"tyre of Filo O", "VORTA", tyreO, {}, {{eICMS_Saida, 0}, {vICMS_Saida, 0}}, {}, {}},
        // Lubricant and not MT: the class rule leaves IRPJ and CSLL alone.
        {"lubricant of Filo M",
         "VORTA",
         oil,
         {},
         {{eIPI_Entrada, 10},
          {eICMS_Saida, 0},
          {ePIS_Saida, 0},
          {eCofins_Saida, 0},
          {eIRPJ, 0},
          {eCSLL, 0},
          {eValorFabrica, 112.175},
          {eDespesas, 15}},
         {},
         {eIPI_Entrada}},
        {"lubricant that is a tyre of Filo M",
         "VORTA",
         oilTyre,
         {},
         {{eIRPJ, 1.8}, {vIRPJ, 3.6}, {eCSLL, 1.2}, {vCSLL, 2.4}},
         {eIRPJ, eCSLL},
         {}},
        {"another Filo without entry ICMS",
         "VORTA",
         otherLine,
         {{eICMS_Entrada, 0}},
         {{eICMS_Entrada, 0}, {vICMS_Entrada, 0}, {eICMS_Saida, 7.1}, {vICMS_Saida, 14.2}},
         {},
         {}},
        {"CST_ICMS 60", "VORTA", st60, {}, {{eICMS_Saida, 0}, {vICMS_Saida, 0}}, {}, {}},
        // Substitution 5 % of 100; PIS and Cofins on 115; freight on 105. The factory value
        // 117,7375 is written with three decimals.
        {"substitution",
         "VORTA",
         kOrdinary,
         {{eSubstituicao, 5}},
         {{vSubstituicao, 5},
          {vPIS_Entrada, 1.8975},
          {vCofins_Entrada, 8.74},
          {vFrete, 2.1},
          {eICMS_Entrada, 0},
          {vICMS_Entrada, 0},
          {eICMS_Saida, 0},
          {eValorFabrica, 117.738}},
         {},
         {}},
        {"negative substitution",
         "VORTA",
         kOrdinary,
         {{eSubstituicao, -5}},
         {{vSubstituicao, 0}, {eICMS_Entrada, 0}, {vICMS_Entrada, 0}, {eICMS_Saida, 0}},
         {},
         {}},
    });
}

// For another Filo the 4 % gives the full 8, because this store takes no entry ICMS credit from
// the exit amount, just as the imported part pays 18,91 % of 200 = 37,82.
TEST_F(ProductCaseTest, FernogImportsLubricantsAndTubes) {
    const Product imported{.origin = 1};
    const Product otherLine{.filo = "N"};
    const Product grease{.label = "GRAXA MOBIL", .grease = true};
    // Same Filo as the tyre below but with the inner tube flag instead of the tyre flag. The tube
    // keeps the product's exit PIS and Cofins, less the entry credit (3,3 − 1,815 = 1,485), while
    // the tyre loses both.
    const Product bicycleTube{.label = "CAMARA AR BICICLETA 26", .filo = "B", .innerTube = true};
    const Product tyre{.label = "PNEU LEVORIN 26", .filo = "B", .tyre = true};
    const Product tyreM{.label = "PNEU PIRELLI 90/90", .tyre = true};
    run({
        // 18,91 % without entry credit; the factory value takes PIS and Cofins:
        // 115,2 + 1,815 + 8,36. The branch value leaves the exit ICMS out:
        // 125,375 + (1,485 + 6,84 + 2,04 + 2,06 + 2,6) / 2. Cost 212,22: margin −6,11.
        {"imported of Filo M",
         "FERNOG",
         imported,
         {},
         {{eICMS_Saida, 18.91},
          {vICMS_Saida, 37.82},
          {eValorFabrica, 125.375},
          {eCusto, 212.22},
          {eFilial, 132.89},
          {eLucro, -6.11}},
         {eICMS_Saida},
         {}},
        {"another Filo", "FERNOG", otherLine, {}, {{eICMS_Saida, 4}, {vICMS_Saida, 8}}, {}, {}},
        {"grease",
         "FERNOG",
         grease,
         {},
         {{eIPI_Entrada, 0},
          {vIPI_Entrada, 0},
          {eICMS_Entrada, 0},
          {vICMS_Entrada, 0},
          {ePIS_Saida, 0},
          {eCofins_Saida, 0},
          {eIRPJ, 0},
          {eCSLL, 0}},
         {eIPI_Entrada},
         {}},
        {"inner tube for bicycles",
         "FERNOG",
         bicycleTube,
         {},
         {{ePIS_Saida, 1.65}, {vPIS_Saida, 1.485}, {eCofins_Saida, 7.6}, {vCofins_Saida, 6.84}},
         {},
         {}},
        {"tyre of another line",
         "FERNOG",
         tyre,
         {},
         {{ePIS_Saida, 0}, {vPIS_Saida, 0}, {eCofins_Saida, 0}, {vCofins_Saida, 0}},
         {},
         {}},
        {"tyre of Filo M",
         "FERNOG",
         tyreM,
         {},
         {{ePIS_Saida, 0}, {eCofins_Saida, 0}, {eIRPJ, 0}, {eCSLL, 0}},
         {},
         {}},
    });
}

// The branch value of the imported part takes half of the exit amounts after the CAT has been
// applied: 4,1 + 0,5 + 0,5 + 1,175 + 5,8 − 0,515 − 2,36 = 9,2, so 115,2 + 4,6 = 119,8. The margin
// is (200 − 158,4) / 200 = 20,8 %.
TEST_F(ProductCaseTest, SolmiImportsAndTaxCodes) {
    // Half of an IPI rate of 12,35, unrounded: 6,175 % of 200 = 12,35, less the entry IPI of 10,
    // halved by the CAT: 1,175 (the rounded 6,18 would give 1,18). CST_ICMS 10: IRPJ and CSLL
    // 0,5 % and social security 4,1 % of 200, halved: 0,5, 0,5 and 4,1. Cost 115,2 + 34 + 4,1 +
    // 0,5 + 0,5 + 1,175 + 5,8 − 0,515 − 2,36 = 158,4.
    const Product imported{.origin = 1, .cst = "10", .exitIpi = 12.35};
    // Only the tax code differs from kOrdinary. The exit ICMS amount must be 0 and not −13,2,
    // although the entry ICMS is still loaded with 12 %.
    const Product st60{.cst = "60"};
    const Product grease{.label = "OLEO IPIRANGA", .grease = true};
    run({
        {"imported",
         "SOLMI",
         imported,
         {},
         {{eIPI_Saida, 6.18},
          {vIPI_Saida, 1.175},
          {eIRPJ, 0.5},
          {vIRPJ, 0.5},
          {eCSLL, 0.5},
          {vCSLL, 0.5},
          {ePREVIDENCIA, 4.1},
          {vPrevidencia, 4.1},
          {eCusto, 158.4},
          {eFilial, 119.8},
          {eLucro, 20.8}},
         {eIPI_Saida, eIRPJ, eCSLL, ePREVIDENCIA},
         {}},
        {"CST_ICMS 60", "SOLMI", st60, {}, {{eICMS_Saida, 0}, {vICMS_Saida, 0}}, {}, {}},
        {"lubricant",
         "SOLMI",
         grease,
         {},
         {{eIPI_Entrada, 0}, {vIPI_Entrada, 0}, {ePIS_Saida, 0}, {eCofins_Saida, 0}},
         {eIPI_Entrada},
         {}},
    });
}

// Typed-looking inputs such as IRPJ 0,8 make "left alone" visible: 0,8 % of 200 = 1,6 can only
// come from the value already on the sheet, since the rate for ordinary parts in these stores is
// 1,8.
TEST_F(ProductCaseTest, StoresThatKeepTheProductsExitRates) {
    const Product grease{.label = "OLEO MOTUL 4T", .grease = true};
    const Product tyreM{.label = "PNEU PIRELLI 90/90", .tyre = true};
    // Same tyre as tyreM except for the tax code. In OLVENA that decides the exit PIS and Cofins:
    // code "10" keeps 1,65 and 7,6, code "00" gives 0. The fields stay editable in both cases.
    const Product tyre10{.label = "PNEU PIRELLI 90/90", .tyre = true, .cst = "10"};
    const Product oil10{.label = "OLEO MOTUL 4T", .grease = true, .cst = "10"};
    const Product oilTyre10{.label = "PNEU GRAXA", .tyre = true, .grease = true, .cst = "10"};
    // Differs from oil10 only in the label, so it is the word in the label, with no bicycle flag
    // set, that makes OLVENA zero and lock the rates.
    const Product bicycleOil10{.label = "OLEO BICICLETA", .grease = true, .cst = "10"};
    run({
        {"LUNDRÁ lubricant",
         "LUNDRÁ",
         grease,
         {},
         {{eIPI_Entrada, 0}, {ePIS_Saida, 0}, {eCofins_Saida, 0}, {eIRPJ, 0}, {eCSLL, 0}},
         {eIPI_Entrada, ePIS_Saida, eCofins_Saida},
         {}},
        // MT: IRPJ and CSLL keep the sheet's 0,8 and 0,7.
        {"TIRSOL tyre of Filo M",
         "TIRSOL",
         tyreM,
         {{eIRPJ, 0.8}, {eCSLL, 0.7}},
         {{ePIS_Saida, 0},
          {eCofins_Saida, 0},
          {eIRPJ, 0.8},
          {vIRPJ, 1.6},
          {eCSLL, 0.7},
          {vCSLL, 1.4}},
         {},
         {}},
        {"KARZEL lubricant",
         "KARZEL",
         grease,
         {{eIRPJ, 0.8}},
         {{eIRPJ, 0.8}, {ePIS_Saida, 0}},
         {},
         {}},
        // OLVENA keeps the product's rates, editable, for exactly one of tyre and lubricant.
        {"OLVENA tyre",
         "OLVENA",
         tyre10,
         {},
         {{ePIS_Saida, 1.65}, {vPIS_Saida, 1.485}, {eCofins_Saida, 7.6}, {vCofins_Saida, 6.84}},
         {},
         {ePIS_Saida, eCofins_Saida}},
        {"OLVENA lubricant",
         "OLVENA",
         oil10,
         {},
         {{ePIS_Saida, 1.65}, {eCofins_Saida, 7.6}},
         {},
         {ePIS_Saida, eCofins_Saida}},
        {"OLVENA tyre of CST_ICMS 00",
         "OLVENA",
         tyreM,
         {},
         {{ePIS_Saida, 0}, {vPIS_Saida, 0}, {eCofins_Saida, 0}, {vCofins_Saida, 0}},
         {},
         {ePIS_Saida, eCofins_Saida}},
        {"OLVENA lubricant that is a tyre",
         "OLVENA",
         oilTyre10,
         {},
         {{ePIS_Saida, 0}, {eCofins_Saida, 0}},
         {ePIS_Saida, eCofins_Saida},
         {}},
        {"OLVENA lubricant for bicycles",
         "OLVENA",
         bicycleOil10,
         {},
         {{ePIS_Saida, 0}, {eCofins_Saida, 0}},
         {ePIS_Saida, eCofins_Saida},
         {}},
    });
}

// All three cases load a substitution of 5 %. Where it survives, it is 5 % of the invoice value of
// 100 = 5, and in ZM-DORVA it then zeroes both entry and exit ICMS. Where the bicycle rule removes
// it, the entry rate of 12 and the exit rate of 10,7 remain. ZELMAR shows that the rule belongs to
// ZM-DORVA and not to its whole group of stores.
TEST_F(ProductCaseTest, BicyclesInZmDorvaHaveNoSubstitutionUnlessElectric) {
    const Product bicycle{.label = "BICICLETA CALOI ARO 29", .filo = "B", .bicycleOrKit = true};
    const Product electric{.label = "BICICLETA ELETRICA SOUSA",
                           .filo = "B",
                           .electricBike = true,
                           .bicycleOrKit = true};
    run({
        // Without substitution the entry ICMS stays and so does the exit ICMS.
        {"bicycle",
         "ZM-DORVA",
         bicycle,
         {{eSubstituicao, 5}},
         {{eSubstituicao, 0}, {vSubstituicao, 0}, {eICMS_Entrada, 12}, {eICMS_Saida, 10.7}},
         {},
         {}},
        {"electric bicycle",
         "ZM-DORVA",
         electric,
         {{eSubstituicao, 5}},
         {{eSubstituicao, 5}, {vSubstituicao, 5}, {eICMS_Entrada, 0}, {eICMS_Saida, 0}},
         {},
         {}},
        {"bicycle in ZELMAR",
         "ZELMAR",
         bicycle,
         {{eSubstituicao, 5}},
         {{eSubstituicao, 5}, {vSubstituicao, 5}},
         {},
         {}},
    });
}

TEST_F(RecalculateSheetTest, OnlyAPositiveSubstitutionZeroesTheExitIcmsOfTheZelmarPipeline) {
    struct Case {
        const char* store;
        // The store's normal exit rate where a negative substitution is ignored, 0 where any
        // substitution removes the tax. ZM-FERNO has the same 10,7 as ZELMAR in the first test but
        // expects 0 here, so equal rates do not mean equal rules.
        double withNegative;  // exit ICMS with a substitution of −5
    };
    const std::vector<Case> cases{
        {"ZELMAR", 10.7}, {"ZMA-1", 9.5}, {"ZMB-1", 10.7}, {"ZM-DORVA", 10.7}, {"VORTA", 0},
        {"KARVEL", 0},    {"FERNOG", 0},  {"ZM-FERNO", 0}, {"SOLMI", 0},       {"OLVENA", 0},
    };
    // Filo "N" gives every store a rate above 0 without substitution (FERNOG 4, VORTA 7,1).
    const Product product{.filo = "N"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        load(c.store, 1'234'567, product, {{eSubstituicao, -5}});
        engine.RecalculateSheet();
        EXPECT_DOUBLE_EQ(sheet.value(eICMS_Saida), c.withNegative);
        // The entry ICMS goes for any substitution other than 0.
        EXPECT_DOUBLE_EQ(sheet.value(eICMS_Entrada), 0);
        // A full reload is needed between the two halves: the first recalculation has already set
        // the entry ICMS to 0 and written the exit rate, and load() brings the purchase data back.
        load(c.store, 1'234'567, product, {{eSubstituicao, 5}});
        engine.RecalculateSheet();
        EXPECT_DOUBLE_EQ(sheet.value(eICMS_Saida), 0);
    }
}

TEST_F(RecalculateSheetTest, UsedBicycleHasNoTaxes) {
    const Product bike{.label = "BICICLETA CALOI USADA", .filo = "B", .usedBike = true};
    for (const char* store : {"VORTA", "SOLMI", "FERNOG", "TIRSOL", "KARVEL", "ZELMAR"}) {
        SCOPED_TRACE(store);
        // A substitution is loaded although the bicycle must end without one, so the expected 0 is
        // the work of the rule and not an empty field.
        load(store, 1'234'567, bike, {{eSubstituicao, 5}});
        engine.RecalculateSheet();
        // Factory value is the order alone; expenses 10 % of 200; cost 110.
        expectValues({
            {eIPI_Entrada, 0},  {vIPI_Entrada, 0},    {eSubstituicao, 0},  {vSubstituicao, 0},
            {ePIS_Entrada, 0},  {eCofins_Entrada, 0}, {eFrete, 0},         {vFrete, 0},
            {eICMS_Entrada, 0}, {vICMS_Entrada, 0},   {eICMS_Saida, 0},    {vICMS_Saida, 0},
            {ePIS_Saida, 0},    {eCofins_Saida, 0},   {eIRPJ, 0},          {eCSLL, 0},
            {ePREVIDENCIA, 0},  {vPrevidencia, 0},    {eValorFabrica, 90}, {eDespesas, 10},
            {vDespesas, 20},    {eCusto, 110},        {eFilial, 90},       {eLucro, 45},
        });
        // The rate is not only zeroed but closed to editing, unlike the entry IPI of an ordinary
        // part, which the first test expects to be unlocked.
        EXPECT_TRUE(sheet.locked(eIPI_Entrada));
    }
}

// Runs through the life of a typed rate in steps that build on each other: rule value 3,5, typed
// 7, kept through further recalculations and a substitution, then released. The order matters,
// since each step starts from the sheet the previous one left.
TEST_F(RecalculateSheetTest, TypedRatesWinOverTheRulesUntilLeftUnchanged) {
    // VORTA, Filo "N": the rules turn any entry ICMS above 0 into 3,5.
    load("VORTA", 1'234'567, Product{.filo = "N"});
    engine.RecalculateSheet();
    EXPECT_DOUBLE_EQ(sheet.value(eICMS_Entrada), 3.5);

    toolkit::Control& icms = sheet.control(eICMS_Entrada);
    toolkit::Control& nf = sheet.control(eNF);
    input.typeInto(icms, "7");
    input.focus(nf);  // leaving the field recalculates
    EXPECT_DOUBLE_EQ(sheet.value(eICMS_Entrada), 7);
    // 7 % of 110, the invoice value plus IPI.
    EXPECT_DOUBLE_EQ(sheet.value(vICMS_Entrada), 7.7);
    // A second run with no typing in between shows that the rate is remembered and not just
    // honoured once on leaving the field.
    engine.RecalculateSheet();
    EXPECT_DOUBLE_EQ(sheet.value(eICMS_Entrada), 7);

    // A substitution zeroes the ICMS, but not the one typed.
    sheet.setValue(eSubstituicao, 5);
    engine.RecalculateSheet();
    EXPECT_DOUBLE_EQ(sheet.value(eICMS_Entrada), 7);
    // The substitution has to be gone before the field is released. With 5 still there, the rules
    // would set the entry ICMS to 0 and the 3,5 expected below would not appear.
    sheet.setValue(eSubstituicao, 0);

    // Passing through the field without a change hands it back to the rules.
    input.focus(icms);
    // The field shows 7 at this point, which the rules again turn into 3,5 because it is above 0.
    // The 12 of the purchase data does not come back.
    input.focus(nf);
    EXPECT_DOUBLE_EQ(sheet.value(eICMS_Entrada), 3.5);
}

TEST_F(RecalculateSheetTest, TypedRatesWinOverEveryZeroingRule) {
    const Product bike{.label = "BICICLETA CALOI USADA", .filo = "B", .usedBike = true};
    const Product dorvaBicycle{.label = "BICICLETA CALOI ARO 29", .filo = "B"};
    // A used bicycle zeroes and locks the IPI: typed 8 % of 100 stays.
    load("VORTA", 1'234'567, bike);
    // Must come after load(), which resets the typed rates. The second number of the pair is the
    // one expected on the sheet.
    state.typedRates.IPI_Entrada = {10, 8};
    state.typedRates.ICMS_Entrada = {12, 4};
    engine.RecalculateSheet();
    // The typed IPI also feeds the base of the ICMS: 4 % of 100 + 8 = 4,32.
    expectValues({{eIPI_Entrada, 8}, {vIPI_Entrada, 8}, {eICMS_Entrada, 4}, {vICMS_Entrada, 4.32}});
    // ZM-DORVA's bicycle rule zeroes the substitution: typed 5 stays.
    load("ZM-DORVA", 1'234'567, dorvaBicycle, {{eSubstituicao, 5}});
    state.typedRates.Substituicao = {0, 5};
    engine.RecalculateSheet();
    expectValues({{eSubstituicao, 5}, {vSubstituicao, 5}});
    // A typed 0 wins as well.
    load("VORTA", 1'234'567, kOrdinary);
    state.typedRates.IPI_Entrada = {10, 0};
    engine.RecalculateSheet();
    // With an IPI of 0 the PIS base falls from 110 to 100, so 1,65 % gives 1,65 instead of 1,815.
    // A typed 0 must therefore count as a rate, not as the absence of one.
    expectValues({{eIPI_Entrada, 0}, {vIPI_Entrada, 0}, {vPIS_Entrada, 1.65}});
}

// The codes sit on the edges of the ranges. Code 4 999 999 falls outside the row for ordinary
// parts, which keep the loaded 20, but a tube there still gets 15. The same happens at 5 999 999,
// with 10 for the tube. At 9 999 999 the tube too keeps 20. Shifting a limit by one breaks one of
// these cases.
TEST_F(RecalculateSheetTest, ExpenseRateByCodeRangeAndLine) {
    struct Case {
        int code;
        Product product;
        double rate;
    };
    const Product tyre{.label = "PNEU PIRELLI 90/90", .tyre = true};
    const Product tube{.label = "CAMARA AR 18", .innerTube = true};
    const Product oil{.label = "OLEO MOTUL 4T", .grease = true};
    const Product bicycle{.label = "BICICLETA CALOI", .filo = "B", .bicycleOrKit = true};
    // Same Filo and flags as the bicycle above; only the label differs, and the rate goes from 15
    // to 17.
    const Product kit{.label = "KIT BICICLETA", .filo = "B", .bicycleOrKit = true};
    // Also carries the lubricant flag, yet gets 17 where VORTA's "OLEO MOTUL 4T" gets 15 with the
    // same code, so the flag alone does not decide the rate.
    const Product grease{.label = "GRAXA MOBIL", .grease = true};
    const Product used{.label = "BICICLETA CALOI", .filo = "B", .usedBike = true};
    const Product usedOther{.label = "CALOI 10 USADA", .filo = "B", .usedBike = true};
    // The product's loaded rate is 20; codes outside every row keep it.
    const std::vector<Case> cases{
        {1'000'000, kOrdinary, 17}, {4'999'998, kOrdinary, 17}, {4'999'999, kOrdinary, 20},
        {4'999'999, tube, 15},      {5'000'000, kOrdinary, 13}, {5'999'998, tyre, 10},
        {5'999'999, kOrdinary, 20}, {5'999'999, tube, 10},      {6'500'000, kOrdinary, 14},
        {6'500'000, tyre, 12},      {6'999'999, tube, 12},      {7'000'000, kOrdinary, 15},
        {7'999'999, tube, 13},      {8'999'998, tyre, 13},      {9'000'000, oil, 15},
        {9'999'998, kOrdinary, 17}, {9'999'998, tube, 14},      {9'999'999, tube, 20},
        {1'234'567, bicycle, 15},   {1'234'567, kit, 17},       {1'234'567, grease, 17},
        {4'999'998, used, 10},      {4'999'999, used, 20},      {5'000'000, usedOther, 13},
        {999'999, kOrdinary, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.product.label);
        load("VORTA", c.code, c.product);
        engine.RecalculateSheet();
        EXPECT_DOUBLE_EQ(sheet.value(eDespesas), c.rate);
        // A percentage of the cash price of 200 is twice the rate.
        EXPECT_DOUBLE_EQ(sheet.value(vDespesas), c.rate * 2);
        // Holds even for codes outside the ranges, where the rate is the product's own 20.
        EXPECT_TRUE(sheet.locked(eDespesas));
    }
}

TEST_F(RecalculateSheetTest, MarginRoundsItsDecimalValueAndShowsItsSign) {
    struct Case {
        double order, price;
        const char* text;
        toolkit::Color color;
    };
    // A used bicycle of code 4 999 999 with no expense rate: the cost is the order value.
    const std::vector<Case> cases{
        {90, 100, "10,00", toolkit::kBlue},
        {100, 100, "0,00", toolkit::kBlack},
        {110, 100, "-10,00", toolkit::kRed},
        {0.01, 0.03, "66,67", toolkit::kBlue},
        // A cash price of 0 leaves the margin undefined: blank, never inf or NaN.
        {90, 0, "", toolkit::kBlack},
    };
    // The used bicycle drops IPI, freight and taxes, so the margin depends only on order value and
    // price: (0,03 − 0,01) / 0,03 = 66,67 %, and (100 − 110) / 100 = −10 %.
    const Product bike{.label = "BICICLETA CALOI USADA", .filo = "B", .usedBike = true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // With a code inside the range, the expense rate of 0 would be replaced by 10 and the cost
        // would no longer equal the order value.
        load("VORTA", 4'999'999, bike,
             {{eDespesas, 0}, {ePedido, c.order}, {VlCalculado1, c.price}});
        engine.RecalculateSheet();
        // Compares the text and not the number, because an empty field reads as 0 and could not be
        // told from a margin of "0,00".
        EXPECT_EQ(sheet.control(eLucro).text(), c.text);
        EXPECT_EQ(sheet.control(eLucro).font().color, c.color);
        EXPECT_TRUE(sheet.locked(eLucro));
        // Sweeps the whole sheet, since a division by a price of 0 could leave its mark in a field
        // other than the margin. Letters such as those of "inf" or "nan" fail the check; an empty
        // text passes.
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            const std::string& text = sheet.control(Field(i)).text();
            EXPECT_EQ(text.find_first_not_of("0123456789,.-"), std::string::npos)
                << fieldInfo(Field(i)).name << " " << text;
        }
    }
}

TEST_F(RecalculateSheetTest, NothingHappensWithoutACodeOrAPipeline) {
    load("VORTA", 0, kOrdinary);
    engine.RecalculateSheet();
    // Would be 10 if the pipeline had run, as the store is valid and the purchase data are loaded.
    EXPECT_DOUBLE_EQ(sheet.value(vIPI_Entrada), 0);
    // A missing code ends the calculation silently, whereas a store without a pipeline is reported
    // to the user.
    EXPECT_TRUE(dialogs->shown().empty());

    // "vorta" is refused although "VORTA" has a pipeline: store codes are matched with their case.
    for (const char* store : {"XPTO", "vorta", ""}) {
        SCOPED_TRACE(store);
        // The scripted dialogs live as long as the test, so without this the messages of the
        // previous store would still be there and the comparison with a single message would fail.
        dialogs->clear();
        load(store, 1'234'567, kOrdinary);
        engine.RecalculateSheet();
        EXPECT_DOUBLE_EQ(sheet.value(vIPI_Entrada), 0);
        EXPECT_DOUBLE_EQ(sheet.value(eCusto), 0);
        // Comparing the whole list also checks that the message appears exactly once.
        EXPECT_EQ(dialogs->messages(),
                  std::vector<std::string>{"Não foi definido cálculos para essa loja.... \r"
                                           "Favor entrar em contato com TI"});
    }
}

}  // namespace
}  // namespace pravec::pricing
