// "Tirar Tabela" on a real store database, without the batch window: the removal on a connection
// of the test's own, with scripted dialogs; the menu drops under a button of a form of its own.

#include <gtest/gtest.h>

#include "batch/removal.h"
#include "product/installation.h"
#include "toolkit/form.h"
#include "toolkit/scripted_dialogs.h"

namespace pravec::batch {
namespace {

using product::test::Installation;
using product::test::query;
using toolkit::Button;

ListRecord row(int code) {
    ListRecord r;
    r.set(ListField::Codigo, code);
    return r;
}

class Removal : public product::test::InstallationTest {
  protected:
    static void SetUpTestSuite() {
        InstallationTest::SetUpTestSuite();
        Installation::execute(inst->vorta,
                              "INSERT INTO Tabela (Codigo, Promocao, CodRef) VALUES (1400001, "
                              "'INDICAR', 1400001);\n"
                              "INSERT INTO Tabela (Codigo, Promocao, CodRef) VALUES (5400001, "
                              "'50000', 1400001);\n"
                              "INSERT INTO Tabela (Codigo, Promocao, CodRef) VALUES (6400001, "
                              "'60000', 1400001);\n"
                              "INSERT INTO Tabela (Codigo, Promocao, CodRef) VALUES (9400001, "
                              "'90000', 1400001);\n"
                              "INSERT INTO Tabela (Codigo, Promocao, CodRef) VALUES (5400002, "
                              "'50000', 1400002);\n");
    }
    Removal() {
        app.setDialogs(dialogs);
        testsupport::TempDatabases::connect(connection, inst->vorta);
    }

    std::string entries() const {
        return query(inst->vorta,
                     "select codigo from tabela where codref in (1400001, 1400002) order by 1");
    }

    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    toolkit::Application app;
    data::Connection connection;
    TableRemoval removal{app, connection};
};

TEST_F(Removal, TakesTheListsFamiliesOutOfATable) {
    // Declined: nothing changes. No answer: the box's default, No.
    removal.RemoverDaTabela("50.000", {row(1400001)}, "VORTA");
    EXPECT_EQ(dialogs->messages().back(),
              "Deseja remover estes produtos da tabela 50.000 na empresa VORTA?");
    EXPECT_EQ(entries(), "1400001|5400001|5400002|6400001|9400001");

    // The menu's "50.000": a product counts once it left the table; a code twice, or a product
    // without an entry there, does not count again.
    const std::vector<ListRecord> list = {row(1400001), row(1400003), row(1400001)};
    toolkit::Form form(app, "FrmLote");
    dialogs->answerMenu(1);
    dialogs->answer(Button::Yes);
    removal.Menu(form.add("btnPromo", toolkit::ControlKind::Button), list, "VORTA");
    EXPECT_EQ(dialogs->shown().at(dialogs->shown().size() - 3).text,
              "TODAS\n50.000\n60.000\n70.000\n80.000\n90.000");
    EXPECT_EQ(dialogs->messages().back(), "1 produtos foram removidos da tabela 50.000");
    EXPECT_EQ(entries(), "1400001|5400002|6400001|9400001");

    // "TODAS" keeps the family's entry of its own code.
    dialogs->answer(Button::Yes);
    removal.RemoverDaTabela("TODAS", list, "VORTA");
    EXPECT_EQ(dialogs->messages().back(), "1 produtos foram removidos da tabela TODAS");
    EXPECT_EQ(entries(), "1400001|5400002");

    dialogs->answer(Button::Yes);
    removal.RemoverDaTabela("50.000", {}, "VORTA");
    EXPECT_EQ(dialogs->messages().back(), "Nenhum produto para ser removido da tabela 50.000");
}

TEST_F(Removal, StopsAtADatabaseError) {
    connection.disconnect();
    dialogs->answer(Button::Yes);
    removal.RemoverDaTabela("70.000", {row(1400004)}, "VORTA");
    EXPECT_EQ(dialogs->messages().back(),
              "Ocorreu algum erro ao tenter remover os produtos da tabela 70.000");
}

}  // namespace
}  // namespace pravec::batch
