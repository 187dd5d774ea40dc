// The import layout in config_columns.ini and the dialog TFormConfig, driven as a clerk does
// through scripted modal dialogs.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "config/form_config.h"
#include "config/import_layout.h"
#include "platform/paths.h"
#include "platform/temp_folder.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::config {
namespace {

using toolkit::Control;
using toolkit::ModalResult;

// Binary mode keeps the \r\n that the assertions compare. A file that cannot be opened reads as an
// empty string, so a missing one fails the comparison instead of throwing.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so it is closed, and the text
// written out, before the caller's next statement reads the path.
void writeAll(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A layout with a different letter in every column field.
ImportLayout everyField() {
    ImportLayout l;
    l.LinhaCabecalho = 3;
    l.NumeroAba = 2;
    l.ColCodigo = "A";
    l.ColEmpresa = "B";
    l.ColOrigem = "C";
    l.ColFlag = {"D", "E", "F", "G", "H", "AB"};
    l.ColABC = "I";
    l.ColCompras = {"J", "K", "L"};
    l.ColObs = "M";
    l.TabNormal.ColPreco = {"N", "O", "P", "Q", "R", "S"};
    // Rule 1 leaves all six price boxes enabled and rule 0 only the first. The strings "xxxxxx"
    // and "x-----" in TheNormalRuleSetsEveryEnabledTablesRule depend on these values.
    l.TabNormal.RegraPrecoCalculo = 1;
    l.Tab50000.ColPreco = {"T", "U", "V", "W", "X", "Y"};
    l.Tab50000.ColQuantidade = "Z";
    l.Tab50000.ColEntraSaiTabela = "AA";
    l.Tab50000.RegraPrecoCalculo = 1;
    // Has a price but no ColEntraSaiTabela, the combination that makes filling tick the table's
    // box. Giving it a letter here would break the test of that tick.
    l.Tab70000.ColPreco = {"BA", "", "", "", "", ""};
    l.Tab70000.ColQuantidade = "BB";
    l.Tab70000.RegraPrecoCalculo = 0;
    l.Tab60000.ColPreco = {"CA", "", "", "", "", ""};
    l.Tab60000.ColQuantidade = "CB";
    l.Tab60000.ColEntraSaiTabela = "CC";
    l.Tab80000.ColEntraSaiTabela = "DC";
    l.Tab90000.ColPreco = {"", "", "", "", "", "EF"};
    l.Tab90000.ColEntraSaiTabela = "EC";
    return l;
}

// Gives each test an empty folder of its own as the place of config_columns.ini, and an
// application whose modal dialogs are answered by a script instead of a person.
class ConfigTest : public ::testing::Test {
  protected:
    ConfigTest() {
        // Needed before a test loads or saves, since both the dialog and CarregarColunas find the
        // file without being given a path.
        platform::redirectFolders(folder.path());
        app.setDialogs(dialogs);
    }
    // The redirection is not held by the fixture, so it has to be undone here. This body runs
    // before the members are destroyed, hence while the folder still exists.
    ~ConfigTest() override { platform::redirectFolders(std::nullopt); }

    std::filesystem::path file() const { return folder.path() / "config_columns.ini"; }

    // The dialog as the import shows it: filled from the layout, then the script runs on it.
    ModalResult showFilled(const ImportLayout& layout,
                           const std::function<void(TFormConfig&, toolkit::UserInput&)>& act) {
        TFormConfig dialog(app);
        dialog.Preencher(layout);
        // The answer is registered before ShowModal, which then runs it. Capturing by reference
        // works because the dialog and the script both live until ShowModal has returned.
        dialogs->answerModal([&](toolkit::Form& form) {
            form.show();
            toolkit::UserInput input(form);
            act(dialog, input);
            // Whatever the clicks left behind: Ok or Cancel, or None when the dialog refused to
            // close, which the test of bad numbers relies on.
            return form.modalResult();
        });
        return dialog.ShowModal();
    }

    // Has the signature showFilled expects of a script, so it can be passed as the whole script or
    // called as one step of a longer one.
    static void clickOk(TFormConfig& d, toolkit::UserInput& input) {
        input.click(d.form().control("btOk"));
    }

    // Declared first and so destroyed last, after the application and the dialogs that may still
    // refer to paths in it.
    platform::test::TempFolder folder;
    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    toolkit::Application app;
};

TEST_F(ConfigTest, OkWritesBesideTheExecutableAndTheLoaderReadsEveryFieldBack) {
    ImportLayout written = everyField();
    // Blanks only: written back as they stand, empty for the loader.
    written.Tab50000.ColPreco[5] = "  ";
    EXPECT_EQ(showFilled(written, clickOk), ModalResult::Ok);

    ImportLayout expected = written;
    expected.Tab50000.ColPreco[5] = "";
    // The columns that cannot be used have no rule.
    expected.Tab60000.RegraPrecoCalculo = -1;
    expected.Tab80000.RegraPrecoCalculo = -1;
    expected.Tab90000.RegraPrecoCalculo = -1;
    // Neither flag is set by everyField, so the loader has to supply both. Table 80000 is missing
    // from the list because it has a table column, "DC", but no price column.
    for (TTabela* t :
         {&expected.Tab50000, &expected.Tab60000, &expected.Tab70000, &expected.Tab90000}) {
        t->TemPrecos = true;
        t->EntraTabela = true;
    }
    // The normal table has prices too, but EntraTabela is expected to stay as it was for it.
    expected.TabNormal.TemPrecos = true;

    ImportLayout read;
    CarregarColunas(read);
    EXPECT_EQ(read, expected);
    // Looks at the raw text because the loader turns the two blanks into an empty string, so the
    // comparison of layouts could not show that they were kept.
    EXPECT_NE(readAll(file()).find("Preco6=  \r\n"), std::string::npos);
    // Pins the order of the keys, that empty ones are written as "Preco2=" and not left out, and
    // that a missing rule is stored as -1.
    EXPECT_NE(readAll(file()).find("[60000]\r\nPreco1=CA\r\nPreco2=\r\nPreco3=\r\nPreco4=\r\n"
                                   "Preco5=\r\nPreco6=\r\nQuantidade=CB\r\nEntraSaiTabela=CC\r\n"
                                   "RegraPrecoCalculo=-1\r\n"),
              std::string::npos);
}

TEST_F(ConfigTest, OkKeepsTheFilesOtherLinesAndComments) {
    writeAll(file(),
             "; layout da planilha de compras\r\n[COLUNA]\r\nCodigo=Q\r\n; loja\r\nEmpresa=R\r\n"
             "[OUTROS]\r\nChave=valor\r\n");
    ImportLayout layout;
    CarregarColunas(layout);
    EXPECT_EQ(layout.ColCodigo, "Q");
    // The file has no header line or sheet number, so both come back as the default 1.
    EXPECT_EQ(layout.LinhaCabecalho, 1);
    EXPECT_EQ(layout.NumeroAba, 1);
    layout.ColCodigo = "C";
    EXPECT_EQ(showFilled(layout, clickOk), ModalResult::Ok);
    const std::string text = readAll(file());
    // A search by rfind from position 0 can match only at the very start, so this fixes the order
    // of the first five lines, with the new "C" in the place of "Q". The section [OUTROS] is
    // looked for anywhere, since the saved keys may stand before it.
    EXPECT_EQ(text.rfind("; layout da planilha de compras\r\n[COLUNA]\r\nCodigo=C\r\n; loja\r\n"
                         "Empresa=R\r\n",
                         0),
              0u);
    EXPECT_NE(text.find("[OUTROS]\r\nChave=valor\r\n"), std::string::npos);
}

TEST_F(ConfigTest, ABadNumberIsNamedWritesNothingAndKeepsTheDialogOpen) {
    struct Case {
        const char* field;
        const char* text;
        const char* message;
    };
    // Covers an empty field, a fraction, a point with nothing after it and a whole number below
    // the range. The point matters because the fields accept it while typing, so it is OK that
    // must refuse it.
    const Case cases[] = {
        {"eCabecalho", "", "\"Linha Cabeçalho\" está vazio"},
        {"eCabecalho", "1.5", "\"1.5\" não serve para \"Linha Cabeçalho\""},
        {"eAba", "2.", "\"2.\" não serve para \"Número da Aba\""},
        {"eAba", "0", "\"0\" não serve para \"Número da Aba\""},
    };
    const std::string before = "[LINHA]\r\nCabecalho=4\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        // Restored for each case, so the byte comparison below shows whether this case wrote, and
        // clearing the messages makes the expected count of one belong to this case alone.
        writeAll(file(), before);
        dialogs->clear();
        std::string focused;
        const ModalResult result = showFilled(everyField(), [&](TFormConfig& d, auto& input) {
            input.paste(d.form().control(c.field), c.text);
            clickOk(d, input);
            // Read inside the script, because the dialog no longer exists once showFilled returns.
            // No control may have the focus, hence the test for null.
            focused = d.form().focused() ? d.form().focused()->name() : "";
        });
        EXPECT_EQ(result, ModalResult::None);
        EXPECT_EQ(focused, c.field);
        ASSERT_EQ(dialogs->messages().size(), 1u);
        EXPECT_EQ(dialogs->messages()[0].rfind(c.message, 0), 0u) << dialogs->messages()[0];
        EXPECT_EQ(readAll(file()), before);
    }
    // Mended, the same dialog writes.
    const ModalResult result = showFilled(everyField(), [&](TFormConfig& d, auto& input) {
        // Pasted, since typing drops letters in a number field and the "x" would never arrive. The
        // first OK is refused and the second, after "2", closes the dialog.
        input.paste(d.form().control("eAba"), "x");
        clickOk(d, input);
        input.typeInto(d.form().control("eAba"), "2");
        clickOk(d, input);
    });
    EXPECT_EQ(result, ModalResult::Ok);
    ImportLayout read;
    CarregarColunas(read);
    EXPECT_EQ(read.NumeroAba, 2);
}

TEST_F(ConfigTest, CancelAndEscWriteNothing) {
    for (const char* how : {"Cancelar", "Esc"}) {
        SCOPED_TRACE(how);
        const ModalResult result = showFilled(everyField(), [&](TFormConfig& d, auto& input) {
            // Changes a field first, so that there is something a wrong save would write. The
            // folder starts empty, which makes the mere existence of the file proof of a write.
            input.typeInto(d.form().control("eCodigo"), "Z");
            if (std::string(how) == "Esc") {
                input.pressEscape();
            } else {
                input.click(d.form().control("Button2"));
            }
        });
        EXPECT_EQ(result, ModalResult::Cancel);
        EXPECT_FALSE(std::filesystem::exists(file()));
    }
}

TEST_F(ConfigTest, TheNormalRuleSetsEveryEnabledTablesRule) {
    TFormConfig d(app);
    d.Preencher(everyField());
    toolkit::UserInput input(d.form());
    // Draws the six price boxes as a string: 'x' enabled with text, '_' enabled and empty, '-'
    // disabled. Table 60000 holds "CA" and still gives "------", as disabled hides the text.
    auto enabledPrices = [&](TFormConfig::Tabela t) {
        std::string s;
        for (const Control* c : d.coluna(t).ePreco)
            s += c->enabled() ? (c->text().empty() ? '_' : 'x') : '-';
        return s;
    };
    EXPECT_EQ(enabledPrices(TFormConfig::Normal), "xxxxxx");
    EXPECT_EQ(enabledPrices(TFormConfig::T70000), "x-----");
    EXPECT_EQ(enabledPrices(TFormConfig::T60000), "------");

    // One choice in the normal column has to reach 50000 and 70000, while the three unusable
    // tables keep no selection at all.
    input.choose(*d.coluna(TFormConfig::Normal).eRegra, "Preço Anterior");
    for (auto t : {TFormConfig::Normal, TFormConfig::T50000, TFormConfig::T70000}) {
        EXPECT_EQ(d.coluna(t).eRegra->text(), "Preço Anterior");
        EXPECT_EQ(enabledPrices(t), "------");
    }
    for (auto t : {TFormConfig::T60000, TFormConfig::T80000, TFormConfig::T90000})
        EXPECT_EQ(d.coluna(t).eRegra->itemIndex(), -1);

    // A table's own box changes afterwards.
    input.choose(*d.coluna(TFormConfig::T50000).eRegra, "Individual");
    // The letters T to Y were filled in at the start, yet the boxes come back empty: passing
    // through "Preço Anterior" loses them, it does not merely disable the boxes.
    EXPECT_EQ(enabledPrices(TFormConfig::T50000), "______");
    input.choose(*d.coluna(TFormConfig::T50000).eRegra, "Cálculo");
    EXPECT_EQ(enabledPrices(TFormConfig::T50000), "_-----");
    // The copying goes one way only; a change in table 50000 leaves the normal rule alone.
    EXPECT_EQ(d.coluna(TFormConfig::Normal).eRegra->text(), "Preço Anterior");
}

TEST_F(ConfigTest, FillingTicksTheBoxOfATableWithPricesAndNoTableColumn) {
    ImportLayout layout = everyField();
    // With no such file the loader keeps the columns and only works out flags such as TemPrecos,
    // which Preencher needs to decide on the tick.
    CarregarColunas(layout, folder.path() / "nenhum.ini");
    TFormConfig d(app);
    d.Preencher(layout);
    EXPECT_FALSE(d.coluna(TFormConfig::T50000).eEntraTabela->checked());  // has "AA"
    EXPECT_TRUE(d.coluna(TFormConfig::T70000).eEntraTabela->checked());
    EXPECT_FALSE(d.coluna(TFormConfig::T80000).eEntraTabela->checked());  // no prices
    EXPECT_FALSE(d.coluna(TFormConfig::T80000).eEntraTabela->enabled());
}

TEST_F(ConfigTest, LimparEmptiesItsColumn) {
    TFormConfig d(app);
    ImportLayout layout = everyField();
    // No loader runs here, so the test itself sets up what ticks the box: prices present and no
    // table column.
    layout.Tab50000.ColEntraSaiTabela = "";
    layout.Tab50000.TemPrecos = true;
    d.Preencher(layout);
    toolkit::UserInput input(d.form());
    const TFormConfig::Coluna& c50 = d.coluna(TFormConfig::T50000);
    ASSERT_TRUE(c50.eEntraTabela->checked());
    input.click(*c50.btLimpar);
    for (const Control* c : c50.ePreco)
        EXPECT_EQ(c->text(), "");
    EXPECT_EQ(c50.eQuantidade->text(), "");
    EXPECT_FALSE(c50.eEntraTabela->checked());
    input.click(*d.coluna(TFormConfig::Normal).btLimpar);
    for (const Control* c : d.coluna(TFormConfig::Normal).ePreco)
        EXPECT_EQ(c->text(), "");
    // The columns that cannot be used keep what they hold.
    input.click(*d.coluna(TFormConfig::T60000).btLimpar);
    EXPECT_EQ(d.coluna(TFormConfig::T60000).ePreco[0]->text(), "CA");
}

TEST_F(ConfigTest, EnterLeadsThroughTheEnabledFieldsInTheirOrder) {
    TFormConfig d(app);
    ImportLayout layout = everyField();
    // Rule 0 keeps only the first price box enabled, so the walk goes from eNrPreco1 straight to
    // the next table.
    layout.TabNormal.RegraPrecoCalculo = 0;
    layout.Tab50000.RegraPrecoCalculo = 0;
    d.Preencher(layout);
    toolkit::UserInput input(d.form());
    // Presses Enter until the focus stays where it was. The limit of 40 ends the walk if the
    // fields ever led in a circle; the longest list expected has 22 names.
    auto walk = [&](const char* from) {
        input.focus(d.form().control(from));
        std::vector<std::string> names{from};
        for (int i = 0; i < 40; ++i) {
            input.pressEnter();
            const std::string now = d.form().focused()->name();
            if (now == names.back())
                break;
            names.push_back(now);
        }
        return names;
    };
    // Table 70000 comes before 50000, and the tables that cannot be used do not appear.
    const std::vector<std::string> general = {
        "eCabecalho",       "eAba",          "eCodigo",
        "eEmpresa",         "eOrigem",       "eFlag1",
        "eFlag2",           "eFlag3",        "eFlag4",
        "eFlag5",           "eFlag6",        "eFlagAbc",
        "eRegraNr",         "eNrPreco1",     "eRegra70",
        "e70Preco1",        "eQuantidade70", "eEntraSaiTabela70",
        "eRegra50",         "e50Preco1",     "eQuantidade50",
        "eEntraSaiTabela50"};
    EXPECT_EQ(walk("eCabecalho"), general);
    // The purchase columns form a chain of their own that the first walk never enters.
    EXPECT_EQ(walk("eCompras1"),
              (std::vector<std::string>{"eCompras1", "eCompras2", "eCompras3", "eObs"}));
}

TEST_F(ConfigTest, NumberFieldsTakeDigitsAndLetterFieldsFourCapitals) {
    TFormConfig d(app);
    toolkit::UserInput input(d.form());
    // The letter, the comma and the minus are dropped one by one, leaving "1.2".
    input.typeInto(d.form().control("eCabecalho"), "1a,.2-");
    EXPECT_EQ(d.form().control("eCabecalho").text(), "1.2");
    input.typeInto(d.form().control("e50Preco1"), "abcde");
    EXPECT_EQ(d.form().control("e50Preco1").text(), "ABCD");
}

TEST_F(ConfigTest, TheLoaderTakesDefaultsAndLeavesALayoutWithoutFile) {
    ImportLayout layout;
    layout.ColCodigo = "C";
    layout.TabNormal.ColPreco[0] = "D";
    layout.TabNormal.ColEntraSaiTabela = "X";
    // A lone blank is no column, so TemPrecos stays false for this table.
    layout.Tab50000.ColPreco[2] = " ";
    CarregarColunas(layout);
    EXPECT_EQ(layout.ColCodigo, "C");
    // Without a file the number keeps its initial 0; the default 1 applies only when a file exists
    // but lacks a usable value.
    EXPECT_EQ(layout.NumeroAba, 0);
    EXPECT_TRUE(layout.TabNormal.TemPrecos);
    EXPECT_FALSE(layout.TabNormal.EntraTabela);
    EXPECT_EQ(layout.TabNormal.ColEntraSaiTabela, "");
    EXPECT_FALSE(layout.Tab50000.TemPrecos);

    // Lower-case names, bare \n line ends and blanks around the 3 must all be accepted. "dois" and
    // "x" are no numbers and fall back to 1 and 0, while the 2 is taken.
    writeAll(file(),
             "[linha]\ncabecalho=dois\n[ABA]\nAba= 3 \n[50000]\nRegraPrecoCalculo=x\n"
             "[70000]\nRegraPrecoCalculo=2\n");
    CarregarColunas(layout);
    EXPECT_EQ(layout.LinhaCabecalho, 1);
    EXPECT_EQ(layout.NumeroAba, 3);
    EXPECT_EQ(layout.Tab50000.RegraPrecoCalculo, 0);
    EXPECT_EQ(layout.Tab70000.RegraPrecoCalculo, 2);
    // Once a file exists, a key it lacks empties the field, so the "C" that survived the first
    // load is gone, and the normal prices with it.
    EXPECT_EQ(layout.ColCodigo, "");
    EXPECT_FALSE(layout.TabNormal.TemPrecos);
}

}  // namespace
}  // namespace pravec::config
