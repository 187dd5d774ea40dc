/*
 * Works the calculation sheet on a bare form, with no database behind it. Values go in through
 * setValue, as the program writes them, or through UserInput, as a clerk types them. Several of
 * the rules tested start when a field is entered or left, which is why the tests move the focus to
 * an unrelated field between steps. Where a recalculation matters, a small substitute is hung on
 * the sheet's engine hook. The last test covers the parsing of product codes and needs no form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "pricing/sheet.h"
#include "toolkit/application.h"
#include "toolkit/user_input.h"

namespace pravec::pricing {
namespace {

using toolkit::Control;

class SheetTest : public ::testing::Test {
  protected:
    // Runs after the members below are constructed, so the sheet is built before the clock is
    // fixed and only what it does from here on sees 09/03/2026.
    void SetUp() override { platform::setFixedNow(platform::DateTime{{2026, 3, 9}, 10, 0, 0}); }
    void TearDown() override { platform::setFixedNow(std::nullopt); }

    // The order of these members matters: the form is built on the application, the sheet on the
    // form and the state, and the input on the form.
    toolkit::Application app;
    toolkit::Form form{app, "FormPrincipal"};
    WindowState state;
    CalculationSheet sheet{form, state};
    toolkit::UserInput input{form};
};

TEST_F(SheetTest, WrittenValuesReadBackRoundedToTheFieldsPrecision) {
    // The fields keep two, four, two and three decimals. 0,12345 and 10,0005 lie halfway at the
    // last decimal kept and go up, to 0,1235 and 10,001.
    sheet.setValue(Field::eIPI_Entrada, 7.126);
    sheet.setValue(Field::vIPI_Entrada, 0.12345);
    sheet.setValue(Field::eNF, 1234567.891);
    sheet.setValue(Field::eValorFabrica, 10.0005);
    EXPECT_DOUBLE_EQ(sheet.value(Field::eIPI_Entrada), 7.13);
    EXPECT_DOUBLE_EQ(sheet.value(Field::vIPI_Entrada), 0.1235);
    EXPECT_EQ(sheet.control(Field::eNF).text(), "1.234.567,89");
    EXPECT_EQ(sheet.control(Field::eValorFabrica).text(), "10,001");
}

TEST_F(SheetTest, ClearedSheetHoldsOneCentInTheCalculatedPricesAndZeroElsewhere) {
    // Starts every field at 5, so that one of the fields checked below would show it if clear()
    // passed over it.
    for (std::size_t i = 0; i < kFieldCount; ++i)
        sheet.setValue(Field(i), 5);
    sheet.control(Field::eLucro).setFontColor(toolkit::kBlue);
    sheet.clear();
    EXPECT_EQ(sheet.control(Field::eLucro).font().color, toolkit::kBlack);
    for (Field f : {Field::VlCalculado1, Field::VlCalculado2, Field::VlCalculado3,
                    Field::VlCalculado4, Field::VlBalcao5, Field::VlBalcao6}) {
        EXPECT_EQ(sheet.control(f).text(), "0,01") << fieldInfo(f).name;
    }
    for (Field f : {Field::eNF, Field::eICMS_Saida, Field::vlAtual1, Field::VlVorta6,
                    Field::vlrFora4, Field::eLucro, Field::ePromoNumerica}) {
        EXPECT_DOUBLE_EQ(sheet.value(f), 0) << fieldInfo(f).name;
    }
    EXPECT_EQ(sheet.control(Field::vICMS_Saida).text(), "0,0000");
    EXPECT_EQ(sheet.control(Field::eValorFabrica).text(), "0,000");
    EXPECT_TRUE(sheet.control(Field::vlrFora2).readOnly());
    // The sheet was built before the clock was fixed, so this date cannot be left over from its
    // construction.
    EXPECT_EQ(sheet.eData().text(), "09/03/2026");
}

TEST_F(SheetTest, LockedFieldsLeaveTheTabOrder) {
    const std::vector<std::string> expected{
        "eData",
        "eDataEntrada",
        "eDolarEntrada",
        "eDolarEntradaCalculado",
        "eNF",
        "ePedido",
        "eIPI_Entrada",
        "eSubstituicao",
        "ePIS_Entrada",
        "eCofins_Entrada",
        "eFrete",
        "eICMS_Entrada",
        "eCAT",
        "VlCalculado1",
        "VlCalculado2",
        "VlCalculado3",
        "VlCalculado4",
        "VlBalcao5",
        "VlBalcao6",
        "ePromoNumerica",
        "ePromoComissao",
        "eQuantMaxima",
        "eFilial",
        "eIPI_Saida",
        "eICMS_Saida",
        "ePIS_Saida",
        "eCofins_Saida",
        "eDespesas",
        "ePREVIDENCIA",
    };
    // Follows the tab order forward from eData for as many steps as there are expected names, so a
    // locked field that was still a stop would shift the rest of the list and fail the comparison.
    auto walk = [&] {
        std::vector<std::string> names;
        Control* c = &sheet.eData();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            names.push_back(c->name());
            c = form.nextTabStop(c, true);
        }
        return names;
    };
    EXPECT_EQ(walk(), expected);

    // Locking takes the field out of the order at once: the stop after eICMS_Entrada becomes
    // VlCalculado1. Unlocking must put it back in its old place, not at the end.
    sheet.LockField(Field::eCAT);
    EXPECT_EQ(form.nextTabStop(&sheet.control(Field::eICMS_Entrada), true),
              &sheet.control(Field::VlCalculado1));
    EXPECT_EQ(sheet.control(Field::eCAT).color(), toolkit::kLockedGrey);
    sheet.UnlockField(Field::eCAT);
    EXPECT_EQ(walk(), expected);
}

// A stand-in for the pipeline's entry IPI rule: zero the rate unless the user typed one.
struct ZeroingEngine {
    CalculationSheet& sheet;
    void operator()() {
        // Zeroing first means that a rate still standing after a recalculation can only have come
        // from the typed memory.
        sheet.setValue(Field::eIPI_Entrada, 0);
        const TypedRate& memory = sheet.state().typedRates.IPI_Entrada;
        if (memory.typed())
            sheet.setValue(Field::eIPI_Entrada, memory.ValueOnExit);
    }
};

TEST_F(SheetTest, TypedRateWinsUntilItIsLeftUnchanged) {
    ZeroingEngine engine{sheet};
    // The hook refers to the local engine, so it is valid only while this test body runs.
    sheet.engine().RecalculateSheet = [&] { engine(); };
    Control& ipi = sheet.control(Field::eIPI_Entrada);
    // Written by the program, not typed, so it leaves nothing in the memory.
    sheet.setValue(Field::eIPI_Entrada, 5);

    // Leaving the field stores 8 as the typed rate and recalculates; the engine writes 0 and then
    // puts the 8 back.
    input.typeInto(ipi, "8");
    input.focus(sheet.control(Field::ePIS_Entrada));
    EXPECT_DOUBLE_EQ(sheet.value(Field::eIPI_Entrada), 8);
    EXPECT_TRUE(state.SheetChanged);
    input.focus(sheet.control(Field::eNF));  // another exit recalculates
    EXPECT_DOUBLE_EQ(sheet.value(Field::eIPI_Entrada), 8);

    // Entering and leaving without typing drops the memory, so this time the engine's 0 stands.
    input.focus(ipi);
    input.focus(sheet.control(Field::eNF));
    EXPECT_DOUBLE_EQ(sheet.value(Field::eIPI_Entrada), 0);
}

TEST_F(SheetTest, EnteringTheSecondCounterPriceProposesItFromTheFirst) {
    struct Case {
        bool groupStore;
        double first;
        const char* expected;
    };
    // Ties of the exact product go up, as the sheet writes them: 1,995 is 2,00, 5,355 is 5,36.
    for (const Case& c :
         {Case{false, 10, "10,50"}, Case{true, 10, "11,00"}, Case{false, 1.9, "2,00"},
          Case{false, 5.1, "5,36"}, Case{true, 1.45, "1,60"}}) {
        state.productInfo.IsGroupStore = c.groupStore;
        sheet.setValue(Field::VlBalcao5, c.first);
        // Puts a value in the way, to show that the next entry replaces what is there. The focus
        // then has to leave the field, or there would be no new entry to trigger the proposal.
        input.typeInto(sheet.control(Field::VlBalcao6), "99");
        input.focus(sheet.control(Field::eNF));
        input.focus(sheet.control(Field::VlBalcao6));
        EXPECT_EQ(sheet.control(Field::VlBalcao6).text(), c.expected) << c.first;
    }
}

TEST_F(SheetTest, CounterMarginsFollowTheirPricesAndStayBlankOverAZeroPrice) {
    // The margin is taken on the price, not on the cost: (100 − 80) / 100 is 20,00 and (160 − 80)
    // / 160 is 50,00.
    sheet.setValue(Field::eCusto, 80);
    sheet.setValue(Field::VlBalcao5, 100);
    sheet.setValue(Field::VlBalcao6, 160);
    EXPECT_EQ(sheet.control(Field::eDifBalcao1).text(), "20,00");
    EXPECT_EQ(sheet.control(Field::eDifBalcao2).text(), "50,00");
    sheet.setValue(Field::VlBalcao5, 0);
    // There is no margin over a price of 0, so the field goes blank instead of keeping the old
    // 20,00; a blank field reads as 0.
    EXPECT_EQ(sheet.control(Field::eDifBalcao1).text(), "");
    EXPECT_DOUBLE_EQ(sheet.value(Field::eDifBalcao1), 0);
}

TEST_F(SheetTest, IcmsExitRemembersTheTypedRate) {
    Control& icms = sheet.control(Field::eICMS_Saida);
    input.typeInto(icms, "12");
    input.focus(sheet.control(Field::eNF));
    // Overwrites the field from the program; entering it again brings back the 12 kept when it was
    // left.
    sheet.setValue(Field::eICMS_Saida, 18);
    input.focus(icms);
    EXPECT_DOUBLE_EQ(sheet.value(Field::eICMS_Saida), 12);
}

TEST_F(SheetTest, SubstitutionZeroesTheEntryIcmsWhenFreightIsEntered) {
    sheet.setValue(Field::eICMS_Entrada, 7);
    sheet.setValue(Field::eSubstituicao, 0);
    input.focus(sheet.control(Field::eFrete));
    EXPECT_DOUBLE_EQ(sheet.value(Field::eICMS_Entrada), 7);
    // Moves away so that the freight field can be entered a second time, now with a substitution
    // above 0.
    input.focus(sheet.control(Field::eNF));
    sheet.setValue(Field::eSubstituicao, 3);
    input.focus(sheet.control(Field::eFrete));
    EXPECT_DOUBLE_EQ(sheet.value(Field::eICMS_Entrada), 0);
}

TEST_F(SheetTest, AutomaticCalculationSwitchShowsTheCalculateButton) {
    Control& automatic = form.control("chCalculado");
    input.click(automatic);
    EXPECT_TRUE(form.control("btCalcular").visible());
    EXPECT_FALSE(form.control("btGravar").enabled());
    // The focus goes to the code box instead of staying on the box that was clicked.
    EXPECT_EQ(form.focused(), &sheet.eCodigo());
    input.click(automatic);
    EXPECT_FALSE(form.control("btCalcular").visible());
    EXPECT_TRUE(form.control("Button5").enabled());
}

// 0 is the answer for whatever is not a code, so a caller cannot tell "0" from an empty or
// malformed text. 1234567890 would fit an int and still gives 0, so the limit is tighter than
// overflow.
TEST(PositiveCode, AcceptsDigitsOnly) {
    EXPECT_EQ(positiveCode("1234567"), 1234567);
    EXPECT_EQ(positiveCode("0"), 0);
    EXPECT_EQ(positiveCode(""), 0);
    EXPECT_EQ(positiveCode("12a"), 0);
    EXPECT_EQ(positiveCode("-5"), 0);
    EXPECT_EQ(positiveCode("1234567890"), 0);
}

}  // namespace
}  // namespace pravec::pricing
