// The family's flags and marks on the test installation: the Flags dialog, the two promotion boxes
// of the sheet, the web and promotion marks, the restriction of a promotion, and the batch's flag
// writers. The flags run on a form of their own with the load and the promotion panel
// (saving_on_a_form.h); on the main window run what its error handler shows and the restriction
// that the window's load asks of the flags.

#include <gtest/gtest.h>

#include "saving/family.h"
#include "saving/flags.h"
#include "saving/form_flags.h"
#include "saving/saving_on_a_form.h"

namespace pravec::saving::test {
namespace {

using pricing::Field;
using toolkit::Control;

class FlagsTest : public FamilyTest {
  protected:
    template <class W = SavingOnAForm>
    std::unique_ptr<W> loaded() {
        auto w = std::make_unique<W>(*inst);
        w->load("VORTA", kNormal);
        w->dialogs->clear();
        return w;
    }
    static std::vector<std::string> flags() {
        return rows(inst->vorta,
                    "SELECT produto, flag1, flag2, flag3, flag4, flag5, flag6, flag_abc FROM "
                    "N_Promocao ORDER BY produto");
    }
};

TEST_F(FlagsTest, TheFlagsDialogWritesTheWholeSetAndCancelWritesNothing) {
    Installation::execute(inst->vorta,
                          "INSERT INTO N_Promocao VALUES (1000001, 1, 2, 3, 4, 5, 6, 'B');\n");
    auto w = loaded();
    // Esc cancels: nothing written, nothing kept.
    w->dialogs->answerModal([](toolkit::Form& f) {
        toolkit::UserInput input(f);
        input.typeInto(f.control("eFlag1"), "9");
        input.pressEscape();
        return f.modalResult();
    });
    w->input->click(w->control("btFlags"));
    EXPECT_EQ(flags(), (std::vector<std::string>{"1000001|1|2|3|4|5|6|B"}));
    EXPECT_EQ(w->state().loaded.Flag1, 1);

    std::vector<std::string> shown;
    w->dialogs->answerModal([&shown](toolkit::Form& f) {
        for (const char* name : {"eFlag1", "eFlag2", "eFlag3", "eFlagAbc"})
            shown.push_back(f.control(name).text());
        toolkit::UserInput input(f);
        input.typeInto(f.control("eFlag1"), "1A-2");  // letters and signs do not get in
        input.typeInto(f.control("eFlag2"), "1234");  // three digits at most
        input.typeInto(f.control("eFlag3"), "");
        input.pressBackspace();  // empty: written as 0
        input.typeInto(f.control("eFlag6"), "7");
        input.pressEnter();
        EXPECT_EQ(f.focused(), &f.control("eFlagAbc"));
        input.choose(f.control("eFlagAbc"), 0);  // the empty letter
        input.pressEnter();
        input.pressEnter();  // on "Ok"
        return f.modalResult();
    });
    w->input->click(w->control("btFlags"));
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "B"}));
    EXPECT_EQ(flags(), (std::vector<std::string>{"1000001|12|123|0|4|5|7|"}));
    // The two boxes show what is stored now: leaving them asks nothing.
    EXPECT_EQ(w->text(Field::ePromoNumerica), "123");
    EXPECT_EQ(w->text(Field::ePromoComissao), "12");
    w->input->focus(w->sheet().control(Field::ePromoNumerica));
    w->input->focus(w->sheet().control(Field::ePromoComissao));
    w->input->focus(w->sheet().control(Field::eQuantMaxima));
    EXPECT_TRUE(w->dialogs->messages().empty());
}

TEST_F(FlagsTest, TheNumericalPromotionIsWrittenOnceConfirmed) {
    // On the window: a failed write reaches its error handler.
    auto w = loaded<Window>();
    Control& box = w->sheet().control(Field::ePromoNumerica);
    const auto leave = [&] { w->input->focus(w->sheet().control(Field::eQuantMaxima)); };

    w->input->focus(box);
    leave();  // unchanged: nothing asked
    EXPECT_TRUE(w->dialogs->shown().empty());

    w->input->typeInto(box, "7");
    // No answer: the box's default, No.
    leave();
    EXPECT_EQ(w->dialogs->messages(),
              (std::vector<std::string>{"Confirma a altaração da promoção numérica?"}));
    EXPECT_EQ(w->dialogs->shown()[0].title, "Confirmação");
    EXPECT_TRUE(flags().empty());
    EXPECT_EQ(w->text(Field::ePromoNumerica), "7");

    {
        // A write that fails leaves the saved value alone: the next exit asks again.
        const UncommittedChange lock(inst->vorta,
                                     "INSERT INTO N_Promocao (produto, flag1) VALUES (1000001, 3)");
        w->input->focus(box);
        w->dialogs->answer(toolkit::Button::Yes);
        leave();
        EXPECT_EQ(w->dialogs->messages().size(), 3u);  // the question, again, and the error
        EXPECT_EQ(w->state().loaded.Flag2Baseline, 0);
    }

    w->dialogs->clear();
    w->input->focus(box);
    w->dialogs->answer(toolkit::Button::Yes);
    leave();
    EXPECT_EQ(w->dialogs->messages().size(), 1u);
    EXPECT_EQ(flags(), (std::vector<std::string>{"1000001||7|||||"}));

    w->dialogs->clear();
    w->input->focus(box);
    leave();
    EXPECT_TRUE(w->dialogs->shown().empty());
}

TEST_F(FlagsTest, TheCommissionBoxAsksItsOwnQuestionAndMovesWithEnterAndBackspace) {
    auto w = loaded();
    Control& box = w->sheet().control(Field::ePromoComissao);
    w->input->typeInto(box, "4");
    w->dialogs->answer(toolkit::Button::Yes);
    w->input->pressEnter();
    EXPECT_NE(w->form().focused(), &box);
    EXPECT_EQ(w->dialogs->messages(),
              (std::vector<std::string>{"Confirma a altaração da promoção de comissão?"}));
    EXPECT_EQ(flags(), (std::vector<std::string>{"1000001|4||||||"}));

    w->input->focus(box);
    w->input->pressBackspace();
    EXPECT_EQ(w->form().focused(), w->form().nextTabStop(&box, false));
}

TEST_F(FlagsTest, TheWebMarkIsWrittenOnlyByTheClerksClick) {
    const auto marks = [] {
        return rows(inst->vorta, "SELECT Codigo, Site FROM Produtos ORDER BY Codigo");
    };
    // The normal product carries "S", its copies "N": a load that wrote would make them alike.
    const auto before = marks();
    // On the window: a failed write reaches its error handler.
    auto w = loaded<Window>();
    EXPECT_TRUE(w->control("eECommerce").checked());
    EXPECT_EQ(marks(), before);

    w->input->click(w->control("eECommerce"));
    for (const std::string& row : marks())
        EXPECT_EQ(row.substr(8), "N") << row;

    {
        // A mark that cannot be written is shown as it is stored.
        const UncommittedChange lock(inst->vorta,
                                     "UPDATE Produtos SET Obs = 'X' WHERE Codigo = 7000001");
        w->input->click(w->control("eECommerce"));
        EXPECT_EQ(w->dialogs->messages().size(), 1u);
        EXPECT_FALSE(w->control("eECommerce").checked());
    }
    for (const std::string& row : marks())
        EXPECT_EQ(row.substr(8), "N") << row;

    // Once the code box is entered the sheet shows no product: nothing is written.
    w->input->focus(w->sheet().eCodigo());
    w->input->click(w->control("eECommerce"));
    for (const std::string& row : marks())
        EXPECT_EQ(row.substr(8), "N") << row;
}

TEST_F(FlagsTest, NaoTakesTheFamilyOutOfEveryPromotionAndSimWritesNoRow) {
    Installation::execute(inst->vorta,
                          "INSERT INTO Tabela (Codigo, CodRef, Promocao) VALUES (5000001, 1000001, "
                          "'50000');\nINSERT INTO Tabela (Codigo, CodRef, Promocao) VALUES "
                          "(8000001, 1000001, '80000');\nINSERT INTO Tabela (Codigo, CodRef, "
                          "Promocao) VALUES (7000001, 1000001, '70000');\n");
    const auto calcAuto = [] {
        return rows(inst->vorta, "SELECT DISTINCT Calc_Auto FROM Produtos");
    };
    auto w = loaded();
    ASSERT_TRUE(w->control("cb80000").checked());

    w->input->choose(w->control("eAutomatico"), "NAO");
    EXPECT_TRUE(promotions(inst->vorta).empty());
    EXPECT_EQ(calcAuto(), (std::vector<std::string>{"NAO"}));
    for (const char* name : {"cb50000", "cb70000", "cb80000", "eQde501", "Label84"}) {
        EXPECT_FALSE(w->control(name).enabled()) << name;
        EXPECT_FALSE(w->control(name).checked()) << name;
    }
    EXPECT_EQ(w->form().focused(), &w->sheet().eDataEntrada());
    EXPECT_EQ(w->status.asked.back(), "(hidden)");
    EXPECT_TRUE(w->dialogs->messages().empty());

    w->input->choose(w->control("eAutomatico"), "SIM");
    EXPECT_TRUE(promotions(inst->vorta).empty());
    EXPECT_EQ(calcAuto(), (std::vector<std::string>{"SIM"}));
    EXPECT_TRUE(w->control("cb50000").enabled());
    EXPECT_FALSE(w->control("cb80000").enabled());
}

TEST_F(FlagsTest, ARestrictedPromotionLocksThePricesOfAUserWithoutTheRight) {
    Installation::execute(inst->vorta,
                          "INSERT INTO N_Promocao (produto, flag2) VALUES (1000001, "
                          "7);\n");
    for (bool right : {false, true}) {
        Window w(*inst);
        w.state().rights.RestrictedPromotions = {"5", "7"};
        w.state().rights.PermPromocoes = right;
        w.load("VORTA", kNormal);
        for (Field f :
             {Field::VlCalculado1, Field::VlBalcao6, Field::ePromoNumerica, Field::ePromoComissao})
            EXPECT_EQ(w.sheet().control(f).enabled(), right) << right;
        EXPECT_TRUE(w.sheet().control(Field::eQuantMaxima).enabled());
    }
}

TEST_F(FlagsTest, TheBatchWritesOnlyTheFlagsItHas) {
    Installation::execute(inst->vorta,
                          "INSERT INTO N_Promocao VALUES (1234567, 1, 1, 1, 1, 1, 1, 'B');\n"
                          "INSERT INTO n_compras VALUES (1234567, 'A', 'B', 'C', 'NOTA');\n");
    SavingOnAForm w(*inst);
    data::Database& db = w.database();
    UpsertPromotionFlags(db, 1234567, {"", "2", "", "", "", "7"}, "-");
    UpsertPromotionFlags(db, 2000002, {"", "", "", "", "", ""}, "C");
    UpsertPromotionFlags(db, 3000003, {"", "", "", "", "", ""}, "-");  // nothing to write
    UpsertPromotionFlags(db, 999999, {"1", "", "", "", "", ""}, "A");  // no product code
    EXPECT_EQ(flags(), (std::vector<std::string>{"1234567|1|2|1|1|1|7|B", "2000002|||||||C"}));

    UpsertPurchaseFlags(db, 1234567, {"", "", ""}, "-");
    UpsertPurchaseFlags(db, 1234567, {"X", "", ""}, "-");
    UpsertPurchaseFlags(db, 2000002, {"", "", "Z"}, "COMPRAR");
    EXPECT_EQ(rows(inst->vorta, "SELECT * FROM n_compras ORDER BY produto"),
              (std::vector<std::string>{"1234567|X|B|C|NOTA", "2000002|||Z|COMPRAR"}));
}

}  // namespace
}  // namespace pravec::saving::test
