// The "ORIGEM DO PRODUTO" notices by store and kind of product.

#include <gtest/gtest.h>

#include <initializer_list>

#include "pricing/out_of_state.h"

namespace pravec::pricing {
namespace {

// Each case picks exactly one kind, whereas ProductInfo holds them as separate flags. Plain sets
// none of those flags, so it stands for a product with no special notice of its own.
enum Kind { Plain, InnerTube, Tyre, Grease };

ProductInfo product(const char* filo, Kind kind) {
    ProductInfo p;
    p.Filo = filo;
    p.IsInnerTube = kind == InnerTube;
    p.IsTyre = kind == Tyre;
    // Derived from the two flags above, so it must come after them. InnerTube and Tyre both make
    // it true; Plain and Grease leave it false.
    p.IsTyreOrTube = p.IsInnerTube || p.IsTyre;
    p.IsGreaseOrOil = kind == Grease;
    return p;
}

TEST(OriginNotice, EachConditionThatHoldsShowsItsNoticeInOrder) {
    struct Case {
        const char* store;
        const char* filo;
        Kind kind;
        const char* label;
        // One line that tells each notice apart, in the order shown.
        std::initializer_list<const char*> lines;
    };
    // The same fragment is expected of VORTA, FERNOG and SOLMI, so a change of the lubricant rate
    // is made once here, and once more in the full text of the last test.
    const char* lubricant = "N/NE - 35,41%";
    for (const Case& c : std::initializer_list<Case>{
             {"VORTA", "P", Plain, "PARAFUSO ACME", {"Crédito 4/7/0 -  3,50%"}},
             {"VORTA", "M", Plain, "ROLAMENTO SKF", {"N/NE - 3,00%"}},
             // One notice for inner tubes, with the national import of the FERNOG notice.
             {"VORTA",
              "M",
              InnerTube,
              "CAMARA 26 X",
              {"Imp.Direta - 0,00%\rImp.Nacional - 28,88%"}},
             {"VORTA", "M", Tyre, "PNEU 26 X", {"Imp.Nacional - 32,17%"}},
             {"VORTA", "P", Grease, "OLEO 2T X", {lubricant}},
             {"VORTA", "M", Grease, "GRAXA X", {lubricant}},
             {"FERNOG", "P", Plain, "PARAFUSO ACME", {"N/NE -  2,00%"}},
             {"FERNOG", "P", Grease, "OLEO 2T X", {"N/NE -  2,00%", lubricant}},
             {"FERNOG", "M", Plain, "CARRO MAO X", {"N/NE -  2,00%", "Imp.Nacional - 10,06%"}},
             {"FERNOG", "M", InnerTube, "CAMARA X", {"Imp.Direta - 2,50%\rImp.Nacional - 28,88%"}},
             {"FERNOG", "M", Tyre, "PNEU X", {"Imp.Direta - 2,50%\rImp.Nacional - 32,17%"}},
             {"SOLMI", "P", Plain, "PARAFUSO ACME", {}},
             {"SOLMI", "M", Plain, "ROLAMENTO SKF", {"Imp.Nacional - 28,71%"}},
             {"SOLMI", "M", InnerTube, "CAMARA X", {"N/NE - 16,74\r"}},
             {"SOLMI", "M", Tyre, "PNEU X", {"Imp.Nacional - 30,03%"}},
             {"SOLMI", "P", Grease, "OLEO X", {lubricant}},
             {"KARVEL", "M", Tyre, "PNEU X", {}},
         }) {
        const auto notices = OriginNotices(c.store, product(c.filo, c.kind), c.label);
        // The count must match before the loop below indexes notices by position. An empty list of
        // lines therefore demands no notice at all, as for SOLMI with a plain "P" product.
        ASSERT_EQ(notices.size(), c.lines.size()) << c.store << " " << c.label;
        std::size_t i = 0;
        for (const char* line : c.lines) {
            // Only a fragment is searched for, but its position counts: for the FERNOG grease,
            // notices[0] must hold "N/NE -  2,00%" and notices[1] the lubricant rate. Spaces
            // inside a fragment, such as the two before 2,00%, are part of the match.
            EXPECT_NE(notices[i].find(line), std::string::npos)
                << c.store << " " << c.label << ": " << notices[i];
            ++i;
        }
    }
}

TEST(OriginNotice, IsTitledAndBrokenByCarriageReturns) {
    const auto notices = OriginNotices("VORTA", product("P", Grease), "OLEO X");
    ASSERT_EQ(notices.size(), 1u);
    // The whole text is compared here, unlike the fragments above: the title, an empty line made
    // by two carriage returns, then one row per region with no break after the last.
    EXPECT_EQ(notices[0], "ORIGEM DO PRODUTO\r\rDentro UF - 0,00%\rN/NE - 35,41%\rS/SE - 35,41%");
}

}  // namespace
}  // namespace pravec::pricing
