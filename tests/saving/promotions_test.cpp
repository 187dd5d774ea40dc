// The promotion panel on the test installation, as a clerk uses it: loading a family, ticking and
// clearing the promotion boxes, leaving the quantities; and the writers of Tabela that the save and
// the batch call. The panel runs on a form of its own with the load and the flags
// (saving_on_a_form.h); on the main window run what its error handler shows and the save's rows
// that the window connects to the panel.

#include <gtest/gtest.h>

#include "saving/family.h"
#include "saving/promotions.h"
#include "saving/saving_on_a_form.h"

namespace pravec::saving::test {
namespace {

using toolkit::Control;

class PromotionPanelTest : public FamilyTest {
  protected:
    // The family loaded at a store, with the promotion boxes live ("Entrar nas Promoções" SIM).
    template <class W = SavingOnAForm>
    std::unique_ptr<W> loaded(const std::string& store = "VORTA") {
        auto w = std::make_unique<W>(*inst);
        w->load(store, kNormal);
        w->dialogs->clear();
        return w;
    }
    static const std::string& database(const std::string& store) {
        return store == "VORTA" ? inst->vorta : inst->fernog;
    }
};

TEST_F(PromotionPanelTest, ALoadShowsTheCopiesAndChangesNoTabelaRow) {
    Installation::execute(inst->vorta,
                          "INSERT INTO Tabela (Codigo, CodRef, Promocao) VALUES (6000001, 1000001, "
                          "'60000');\nINSERT INTO Tabela (Codigo, CodRef, Promocao) VALUES "
                          "(9000001, 1000001, 'INDICAR');\nDELETE FROM Produtos WHERE Codigo = "
                          "7000001;\n");
    const auto before = rows(inst->vorta, "SELECT * FROM Tabela ORDER BY Codigo");
    auto w = loaded();

    EXPECT_TRUE(w->control("cb60000").checked());
    EXPECT_FALSE(w->control("cb50000").checked());
    EXPECT_FALSE(w->control("cb90000").checked());  // an "INDICAR" row is in no promotion
    EXPECT_EQ(w->caption("Label84"), "5000001");
    EXPECT_EQ(w->caption("Label121"), "9000001");
    EXPECT_EQ(w->control("eVlr50").text(), "12,90");
    EXPECT_EQ(w->control("eVlr602").text(), "11,80");
    EXPECT_EQ(w->control("eQde80").text(), "9");
    // The boxes of a table are live exactly when its copy is in.
    EXPECT_TRUE(w->control("eQde60").enabled());
    EXPECT_FALSE(w->control("eQde501").enabled());
    EXPECT_FALSE(w->control("cb80000").enabled());
    EXPECT_TRUE(w->control("cb50000").enabled());
    // No 70 000 copy: nothing there to tick or type.
    EXPECT_EQ(w->caption("Label106"), "");
    EXPECT_FALSE(w->control("cb70000").enabled());
    EXPECT_FALSE(w->control("eQde701").enabled());
    EXPECT_TRUE(w->state().ProductLoaded);
    EXPECT_EQ(rows(inst->vorta, "SELECT * FROM Tabela ORDER BY Codigo"), before);
    EXPECT_TRUE(w->dialogs->messages().empty());
    // "SIM" again leaves it grey.
    w->promotionPanel().EnablePromotionPanel();
    EXPECT_FALSE(w->control("cb70000").enabled());
    EXPECT_TRUE(w->control("cb90000").enabled());
}

TEST_F(PromotionPanelTest, Ticking50000PutsThe80000CopyInWhenItsPriceIsNotLower) {
    auto w = loaded();
    w->input->click(w->control("cb50000"));

    EXPECT_EQ(rows(inst->vorta,
                   "SELECT Codigo, Promocao, Loja, CodRef, Valor1, Valor2, Quant1, Quant3, Quant4 "
                   "FROM Tabela ORDER BY Codigo"),
              (std::vector<std::string>{"5000001|50000|TELURA|1000001|12.90|13.20|1|3|3",
                                        "8000001|80000|TELURA|1000001|14.90|15.10|9|9|9"}));
    EXPECT_TRUE(w->control("cb80000").checked());
    EXPECT_FALSE(w->control("cb80000").enabled());
    EXPECT_TRUE(w->control("eQde501").enabled());
    EXPECT_TRUE(w->control("eQde80").enabled());
    EXPECT_EQ(w->status.asked.back(), "(hidden)");

    // Clearing 50 000 takes both out again and greys the 80 000 box.
    w->input->click(w->control("cb50000"));
    EXPECT_TRUE(promotions(inst->vorta).empty());
    EXPECT_FALSE(w->control("cb80000").checked());
    EXPECT_FALSE(w->control("eQde501").enabled());
}

TEST_F(PromotionPanelTest, An80000PriceBelowThe50000PriceIsRefusedAndTakenOut) {
    Installation::execute(inst->vorta,
                          "UPDATE Produtos SET Vorta1 = 15.00 WHERE Codigo = 5000001;\n"
                          "UPDATE Produtos SET Vorta1 = 14.99 WHERE Codigo = 8000001;\n");
    auto w = loaded();
    w->input->click(w->control("cb50000"));
    // The 50 000 copy is in; the 80 000 box is offered but not ticked.
    EXPECT_EQ(promotions(inst->vorta), (std::vector<std::string>{"5000001|50000"}));
    ASSERT_TRUE(w->control("cb80000").enabled());
    EXPECT_FALSE(w->control("cb80000").checked());

    // A row of the 80 000 copy left by someone else goes as well.
    Installation::execute(inst->vorta,
                          "INSERT INTO Tabela (Codigo, CodRef, Promocao) VALUES (8000001, 1000001, "
                          "'80000');\n");
    w->input->click(w->control("cb80000"));
    EXPECT_EQ(
        w->dialogs->messages(),
        (std::vector<std::string>{"O valor da 80.000 não pode ser inferior ao valor da 50.000"}));
    EXPECT_FALSE(w->control("cb80000").checked());
    EXPECT_FALSE(w->control("cb80000").enabled());
    EXPECT_EQ(promotions(inst->vorta), (std::vector<std::string>{"5000001|50000"}));
}

TEST_F(PromotionPanelTest, Clearing60000TakesThe80000CopyAlong) {
    Installation::execute(inst->vorta,
                          "INSERT INTO Tabela (Codigo, CodRef, Promocao) VALUES (6000001, 1000001, "
                          "'60000');\nINSERT INTO Tabela (Codigo, CodRef, Promocao) VALUES "
                          "(8000001, 1000001, '80000');\nINSERT INTO Tabela (Codigo, CodRef, "
                          "Promocao) VALUES (7000001, 1000001, '70000');\n");
    auto w = loaded();
    ASSERT_TRUE(w->control("cb80000").checked());
    w->input->click(w->control("cb60000"));
    EXPECT_EQ(promotions(inst->vorta), (std::vector<std::string>{"7000001|70000"}));
    EXPECT_FALSE(w->control("cb60000").checked());
    EXPECT_FALSE(w->control("cb80000").checked());
    EXPECT_FALSE(w->control("eQde60").enabled());
    EXPECT_FALSE(w->control("eQde80").enabled());
}

TEST_F(PromotionPanelTest, AFailedRemovalIsShownAndTheBoxStaysChecked) {
    Installation::execute(inst->vorta,
                          "INSERT INTO Tabela (Codigo, CodRef, Promocao) VALUES (7000001, 1000001, "
                          "'70000');\n");
    // On the window: the failure reaches its error handler.
    auto w = loaded<Window>();
    ASSERT_TRUE(w->control("cb70000").checked());
    {
        // Another clerk's uncommitted change holds the row.
        const UncommittedChange lock(inst->vorta,
                                     "UPDATE Tabela SET Quant1 = 1 WHERE Codigo = 7000001");

        w->input->click(w->control("cb70000"));
        ASSERT_EQ(w->dialogs->messages().size(), 1u);
        EXPECT_NE(w->dialogs->messages()[0].find("Para mais informações"), std::string::npos);
        EXPECT_TRUE(w->control("cb70000").checked());
        EXPECT_TRUE(w->control("eQde701").enabled());
        EXPECT_FALSE(w->control("Panel1").visible());
    }
    EXPECT_EQ(promotions(inst->vorta), (std::vector<std::string>{"7000001|70000"}));
    // Once the row is free the same click takes the copy out.
    w->dialogs->clear();
    w->input->click(w->control("cb70000"));
    EXPECT_TRUE(w->dialogs->messages().empty());
    EXPECT_TRUE(promotions(inst->vorta).empty());
}

TEST_F(PromotionPanelTest, OnlyTheClerksClicksWrite) {
    auto w = loaded();
    // After "Rodapé Geral" or "SIM" the guard is off: a program's change of a box writes nothing,
    // a mouse-down or Space on it turns the guard on for the clerk's click.
    w->promotionPanel().EnablePromotionPanel();
    w->control("cb90000").setChecked(true);
    EXPECT_TRUE(promotions(inst->vorta).empty());
    w->control("cb90000").setChecked(false);

    w->input->focus(w->control("cb90000"));
    w->input->pressKey(toolkit::keys::Space, U' ');
    EXPECT_EQ(promotions(inst->vorta), (std::vector<std::string>{"9000001|90000"}));
}

TEST_F(PromotionPanelTest, ACodeLabelWithoutANumberTakesNothingOutSilently) {
    auto w = loaded();
    for (const char* caption : {"", "0"}) {
        w->control("Label106").setCaption(caption);
        w->input->click(w->control("cb70000"));  // ticked: the take-out branch
        EXPECT_TRUE(w->dialogs->messages().empty()) << caption;
        EXPECT_TRUE(w->control("cb70000").checked()) << caption;
        EXPECT_FALSE(w->control("eQde701").enabled()) << caption;
        w->control("cb70000").setChecked(false);
    }
}

TEST_F(PromotionPanelTest, LeavingTheLastQuantityWritesTheCopysQuantities) {
    // The head store's procedure marks what it wrote, to tell it from the plain update.
    Installation::execute(inst->vorta,
                          "SET TERM ^ ;\nALTER PROCEDURE produtos_atualiza_quant (codigo INTEGER, "
                          "quant1 INTEGER, quant2 INTEGER, quant3 INTEGER, quant4 INTEGER) AS "
                          "BEGIN UPDATE Produtos SET Quant1 = :quant1, Quant2 = :quant2, Quant3 "
                          "= :quant3, Quant4 = :quant4, Obs = 'PROCEDIMENTO' WHERE Codigo = "
                          ":codigo; END^\nSET TERM ; ^\n");
    for (const std::string store : {"VORTA", "FERNOG"}) {
        auto w = loaded(store);
        w->promotionPanel().EnablePromotionPanel();
        w->input->typeInto(w->control("eQde501"), "11");
        w->input->pressEnter();
        EXPECT_EQ(w->form().focused(), &w->control("eQde502")) << store;
        w->input->typeInto(w->control("eQde502"), "12");
        w->input->typeInto(w->control("eQde503"), "13");
        w->input->pressEnter();  // leaves for the first live box after it
        EXPECT_EQ(w->form().focused(), &w->control("eQde60")) << store;
        EXPECT_EQ(rows(database(store),
                       "SELECT Quant1, Quant2, Quant3, Quant4, Obs FROM Produtos "
                       "WHERE Codigo = 5000001"),
                  (std::vector<std::string>{store == "VORTA" ? "11|12|13|13|PROCEDIMENTO"
                                                             : "11|12|13|13|"}))
            << store;
        EXPECT_EQ(w->caption("Label8"), "") << store;
    }
}

TEST_F(PromotionPanelTest, AQuantityThatIsNoNumberWritesNothing) {
    // On the window: the refused number reaches its error handler.
    auto w = loaded<Window>();
    w->window->promotionPanel().EnablePromotionPanel();
    w->input->typeInto(w->control("eQde80"), "x");
    w->input->focus(w->sheet().control(pricing::Field::eQuantMaxima));
    ASSERT_EQ(w->dialogs->messages().size(), 1u);
    EXPECT_NE(w->dialogs->messages()[0].find("'x' não é um número inteiro válido"),
              std::string::npos);
    EXPECT_EQ(rows(inst->vorta, "SELECT Quant1 FROM Produtos WHERE Codigo = 8000001"),
              (std::vector<std::string>{"9"}));
}

TEST_F(PromotionPanelTest, ACodeLabelLoadsItsCopy) {
    auto w = loaded();
    w->input->click(w->control("Label90"));
    EXPECT_EQ(w->form().focused(), &w->sheet().eCodigo());
    w->input->pressEnter();
    EXPECT_EQ(w->text(pricing::Field::VlCalculado1), "11,50");
    EXPECT_EQ(w->caption("lblCodigo"), "1000001 ");
}

TEST_F(PromotionPanelTest, TheSavesPromotionRowRunsInTheSavesTransaction) {
    auto w = loaded();
    TableWrite write{.code = 7000001,
                     .tableName = "70000",
                     .quantities = {5, 6, 7, 8},
                     .prices = {10.9, 11.01, 11.12, 11.23, 11.57, 12.69}};
    data::Database& db = w->database();
    for (bool commit : {false, true}) {
        data::Transaction t(db.AIBZEPH);
        t.start();
        w->promotionPanel().UpsertPromotionRow(t, write);
        commit ? t.commit() : t.rollback();
    }
    EXPECT_EQ(rows(inst->vorta,
                   "SELECT Codigo, Promocao, Loja, CodRef, Valor1, Valor4, Quant1, "
                   "Quant4, Classe, Nome, Filo FROM Tabela"),
              (std::vector<std::string>{
                  "7000001|70000|TELURA|1000001|10.90|11.23|5|8|PNEUS MOTO|PNEU 90/90-18|M"}));
}

// On the window, which connects the save's promotion rows to the panel.
TEST_F(PromotionPanelTest, ASaveWritesThe70000RowOfAFamilyThatEntersThePromotions) {
    auto w = loaded<Window>();
    ASSERT_TRUE(w->control("btGravar").enabled());
    w->input->click(w->control("btGravar"));
    EXPECT_EQ(
        rows(inst->vorta,
             "SELECT Codigo, Promocao, Loja, CodRef, Classe, Nome, Filo FROM "
             "Tabela ORDER BY Codigo"),
        (std::vector<std::string>{"7000001|70000|TELURA|1000001|PNEUS MOTO|PNEU 90/90-18|M"}));
    EXPECT_EQ(rows(inst->vorta,
                   "SELECT t.Valor1 - p.Vorta1, t.Quant4 - p.Quant4 FROM Tabela t "
                   "JOIN Produtos p ON p.Codigo = t.Codigo"),
              (std::vector<std::string>{"0.00|0"}));
}

TEST_F(PromotionPanelTest, TheBatchTitleRowNamesItsPromotionByTheCode) {
    SavingOnAForm w(*inst);
    Installation::execute(inst->vorta,
                          "INSERT INTO Tabela (Codigo, CodRef, Promocao, Valor1) VALUES (5234567, "
                          "1234567, 'NULO', 9.90);\n");
    WriteBatchTitleRow(w.database(), 1234567, 1234567);
    WriteBatchTitleRow(w.database(), 5234567, 1234567);
    WriteBatchTitleRow(w.database(), 1234568, 1234567);
    EXPECT_EQ(rows(inst->vorta,
                   "SELECT Codigo, Promocao, Loja, CodRef, Titulo, Valor1 FROM Tabela ORDER BY 1"),
              (std::vector<std::string>{"1234567|INDICAR|TELURA|1234567|CALCULO EM LOTE|",
                                        "1234568||TELURA|1234567|CALCULO EM LOTE|",
                                        "5234567|50000|TELURA|1234567|CALCULO EM LOTE|9.90"}));
}

}  // namespace
}  // namespace pravec::saving::test
