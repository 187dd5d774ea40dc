// The window on real embedded databases: the host's connection, dbconfig.ini, switching stores,
// the temporary visits of every activation, the rights and the deadlock reconnection.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "data/permissions.h"
#include "mainwindow/form_principal.h"
#include "platform/paths.h"
#include "platform/temp_folder.h"
#include "support/temp_databases.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::mainwindow {
namespace {

using testsupport::TempDatabases;

// Binary mode keeps "\r\n" and "\r\r\n" as they are written on any platform. An existing file is
// replaced, and the temporary stream is closed before the function returns, so the file can be
// read at once.
void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Works on a connection of its own, so the window's connection and its connect count are left
// alone.
void execute(const std::string& database, const std::string& sql) {
    data::Connection c;
    TempDatabases::connect(c, database);
    c.executeScript(sql);
}

TEST(DatabaseConfig, MissingKeysYieldTheDefaultsOnTheMainServer) {
    platform::test::TempFolder folder;
    const auto ini = folder.path() / "dbconfig.ini";
    data::Database db;
    db.ReadDatabaseConfig(ini);  // no file: nothing changes
    EXPECT_EQ(db.StorePath("VORTA"), "");

    // An existing file with an empty section is enough to bring in the default paths, whereas a
    // missing file above left the store's path empty.
    writeFile(ini, "[DB]\r\n");
    db.ReadDatabaseConfig(ini);
    EXPECT_EQ(db.SupportDatabase, "localhost:d:\\zeph\\dados\\zephsuporte.fdb");
    EXPECT_EQ(db.StorePath("VORTA"), "localhost:d:\\zeph\\dados\\zeph.fdb");
    EXPECT_EQ(db.StorePath("KARVEL"), "localhost:d:\\zeph\\lojas\\telurai\\dados\\zeph.fdb");

    // The accented code is no key of the file; the store still gets its default.
    writeFile(ini,
              "[SERVIDOR]\r\nEndereco=srv\r\n[DB]\r\nLUNDRÁ=srv:/outra.fdb\r\n"
              "FERNO=srv:/fernog.fdb\r\n");
    // Endereco replaces localhost in the default paths, hence "srv:d:\..." for LUNDRÁ. FERNOG is
    // read from the key FERNO, so a store's code and its key are not the same thing.
    db.ReadDatabaseConfig(ini);
    EXPECT_EQ(db.StorePath("LUNDRÁ"), "srv:d:\\zeph\\lojas\\lundra\\dados\\zeph.fdb");
    EXPECT_EQ(db.StorePath("FERNOG"), "srv:/fernog.fdb");
}

// Damaged files: each value as read, and what a failed connection to KARVEL says of it.
TEST(DatabaseConfig, DamagedFilesAndWhatAFailedConnectionSays) {
    platform::test::TempFolder folder;
    const auto ini = folder.path() / "dbconfig.ini";
    // This file is never created, so connecting to it has to fail.
    const std::string missing = (folder.path() / "karvel.fdb").string();
    const std::string karvelDefault = "localhost:d:\\zeph\\lojas\\telurai\\dados\\zeph.fdb";
    struct Case {
        const char* what;
        std::string text;
        std::string karvel;  // the connection string read
        std::string source;  // what the failure says of where it came from
    };
    std::string binary;
    // 37 has no factor in common with 256, so 512 steps give each byte value exactly twice, zero
    // bytes and line ends included. Neighbouring bytes differ by 37 modulo 256, so the text "[DB]"
    // cannot turn up by chance.
    for (int i = 0; i < 512; ++i)
        binary.push_back(static_cast<char>((i * 37 + 11) % 256));
    // Only the first case yields the path from the file, with the blanks and the extra CR trimmed.
    // The others fall back to the same default, and the message must say why: no section, an empty
    // key or no key. A KARVEL under [SERVIDOR] does not count.
    const Case cases[] = {
        {"lines ended CR CR LF", "[DB]\r\r\nKARVEL=  " + missing + " \r\r\n", missing,
         "(chave KARVEL de " + ini.string() + ")"},
        {"no [DB] section", "[SERVIDOR]\r\nEndereco=localhost\r\nKARVEL=" + missing + "\r\n",
         karvelDefault, "(o padrão: " + ini.string() + " não tem a seção [DB])"},
        {"an empty key", "[DB]\r\nKARVEL=\r\n", karvelDefault,
         "(o padrão: a chave KARVEL está vazia em " + ini.string() + ")"},
        {"no key", "[DB]\r\nVORTA=" + missing + "\r\n", karvelDefault,
         "(o padrão: falta a chave KARVEL em " + ini.string() + ")"},
        {"a binary file", binary, karvelDefault,
         "(o padrão: " + ini.string() + " não tem a seção [DB])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(ini, c.text);
        data::Database db;
        db.ReadDatabaseConfig(ini);
        EXPECT_EQ(db.StorePath("KARVEL"), c.karvel);
        db.AIBZEPH.params() = {"user_name=" + std::string(TempDatabases::kUser),
                               "password=" + std::string(TempDatabases::kPassword)};
        try {
            // The database error is the expected outcome; reaching the next line would mean that
            // the path was not the one tested.
            db.pointAt(db.StorePath("KARVEL"));
            ADD_FAILURE() << "connected";
        } catch (const data::DatabaseError& e) {
            const std::string message = e.what();
            // Looks for a part of the message only, since the database library's own text may
            // stand around it.
            EXPECT_NE(message.find("ao banco da loja KARVEL, \"" + c.karvel + "\" " + c.source),
                      std::string::npos)
                << message;
        }
    }
}

// Whole seconds from 1 to 3600; anything else is refused with the key's name, the databases still
// read and the timeout as it was.
TEST(DatabaseConfig, TheServersTimeoutsAreWholeSecondsFrom1To3600) {
    platform::test::TempFolder folder;
    const auto ini = folder.path() / "dbconfig.ini";
    data::Database db;
    EXPECT_EQ(db.AIBZEPH.timeout(), std::chrono::seconds(15));
    struct Case {
        const char* value;
        int seconds;  // 0: refused
    };
    // An empty value counts as missing and gives the default of 15. "1e3", "2.5" and "5s" must not
    // be read up to their first odd character, and "99999999999" does not fit a 32-bit integer, so
    // it must be refused instead of wrapping into the range.
    for (const Case& c : {Case{"4", 4}, Case{"  3600 ", 3600}, Case{"1", 1}, Case{"", 15},
                          Case{"0", 0}, Case{"-3", 0}, Case{"3601", 0}, Case{"1e3", 0},
                          Case{"2.5", 0}, Case{"99999999999", 0}, Case{"x", 0}, Case{"5s", 0}}) {
        SCOPED_TRACE(c.value);
        // No case yields 7, so a 7 afterwards proves that the refused value changed nothing, not
        // even back to the default.
        db.AIBZEPH.setTimeout(std::chrono::seconds(7));
        writeFile(ini, std::string("[SERVIDOR]\r\r\nTempoConexao=") + c.value +
                           "\r\r\n[DB]\r\nVORTA=/srv/vorta.fdb\r\n");
        try {
            db.ReadDatabaseConfig(ini);
            EXPECT_NE(c.seconds, 0) << "accepted";
            EXPECT_EQ(db.AIBZEPH.timeout(), std::chrono::seconds(c.seconds));
        } catch (const data::DatabaseError& e) {
            EXPECT_EQ(c.seconds, 0) << e.what();
            EXPECT_NE(std::string(e.what()).find("TempoConexao"), std::string::npos) << e.what();
            EXPECT_EQ(db.AIBZEPH.timeout(), std::chrono::seconds(7));
        }
        // Stands outside the try because it holds for accepted and refused values alike: the error
        // is thrown only once the store paths have been read.
        EXPECT_EQ(db.StorePath("VORTA"), "/srv/vorta.fdb");
    }
    // The last refused case left the timeout at 7; a file without the key sets it to 15 again, so
    // the old value is not carried over.
    writeFile(ini, "[DB]\r\n");
    db.ReadDatabaseConfig(ini);
    EXPECT_EQ(db.AIBZEPH.timeout(), std::chrono::seconds(15));
    EXPECT_EQ(db.AIBZEPH.lockTimeout(), std::chrono::seconds(10));

    // The lock timeout is read the same way.
    writeFile(ini, "[SERVIDOR]\r\nTempoBloqueio=3\r\n");
    db.ReadDatabaseConfig(ini);
    EXPECT_EQ(db.AIBZEPH.lockTimeout(), std::chrono::seconds(3));
    writeFile(ini, "[SERVIDOR]\r\nTempoConexao=4\r\nTempoBloqueio=0\r\n");
    try {
        db.ReadDatabaseConfig(ini);
        ADD_FAILURE() << "accepted";
    } catch (const data::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("TempoBloqueio"), std::string::npos) << e.what();
    }
    // TempoConexao=4 was valid, yet the timeout is still 15: one refused key keeps both timeouts
    // as they were. The lock timeout keeps the 3 read before.
    EXPECT_EQ(db.AIBZEPH.timeout(), std::chrono::seconds(15));
    EXPECT_EQ(db.AIBZEPH.lockTimeout(), std::chrono::seconds(3));
}

// The databases are made once and shared by the tests of this suite, so a test that changes rows
// has to put them back. The folder, the dialogs, the application and the window are new for each
// test.
class WindowOnDatabases : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dbs = new TempDatabases;
        fernog = dbs->create("fernog.fdb", "store.sql");
        // The sign of ID decides what a row does to the users it names: above zero it grants, zero
        // or below it denies. 'JOAO_%' would match JOAO_ and more as an SQL pattern, but here it
        // must be taken as plain text.
        execute(dbs->supportPath(),
                "INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (1, 'PERMISSAO_CALCULO', "
                "'JOAO; MARIANA');\n"
                "INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (0, "
                "'PERMISSAO_CALCULO_NEGATIVO', 'MARIANA');\n"
                "INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (3, 'PERMISSAO_CALCULO_50000', "
                "'JOAO_%');\n"
                // A granting and a denying row name PEDRO, and LUCIA, in either order.
                "INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (5, 'PERMISSAO_CALCULO', "
                "'PEDRO');\n"
                "INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (-1, 'PERMISSAO_CALCULO', "
                "'PEDRO; LUCIA');\n"
                "INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (6, 'PERMISSAO_CALCULO', "
                "'LUCIA');\n");
    }
    static void TearDownTestSuite() {
        delete dbs;
        dbs = nullptr;
    }

    // The window already exists when this runs, but it reads dbconfig.ini only from open() on, so
    // a test can still write a different file first.
    void SetUp() override {
        platform::redirectFolders(folder.path());
        writeFile(folder.path() / "dbconfig.ini", "[DB]\r\nSUPORTE=" + dbs->supportPath() +
                                                      "\r\nVORTA=" + dbs->storePath() +
                                                      "\r\nFERNO=" + fernog + "\r\n");
        app.setDialogs(dialogs);
    }
    void TearDown() override { platform::redirectFolders(std::nullopt); }

    void open(const std::string& user) {
        window.open("Pravec", dbs->storePath(), user, TempDatabases::kPassword);
    }
    data::Database& db() { return window.database(); }

    static TempDatabases* dbs;
    static std::string fernog;
    // Declared first, so the folder is destroyed after the window that may write to it.
    platform::test::TempFolder folder;
    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    toolkit::Application app;
    TFormPrincipal window{app};
    toolkit::UserInput input{window.form()};
};

TempDatabases* WindowOnDatabases::dbs = nullptr;
std::string WindowOnDatabases::fernog;

TEST_F(WindowOnDatabases, OpensOnTheHostsDatabaseAndReadsTheRights) {
    open("MARIANA");
    EXPECT_TRUE(window.form().visible());
    EXPECT_EQ(db().AIBZEPH.databaseName(), dbs->storePath());
    EXPECT_EQ(db().HomeDatabase, dbs->storePath());
    EXPECT_EQ(window.sheet().eLojas().text(), "VORTA");
    EXPECT_EQ(window.state().productInfo.StoreCode, "VORTA");
    EXPECT_EQ(window.form().focused(), &window.sheet().eCodigo());
    const pricing::Rights& rights = window.state().rights;
    EXPECT_TRUE(rights.PermCalculo);
    EXPECT_FALSE(rights.PermNegativo);  // its row has ID 0
    // The only row for this right names somebody else, which denies it; having no row at all, as
    // for PermPromocoes below, grants it.
    EXPECT_FALSE(rights.PermCalculo50000);
    EXPECT_TRUE(rights.PermPromocoes);  // no row: everyone
    EXPECT_TRUE(window.form().control("btGravar").visible());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(WindowOnDatabases, AFailingActivationIsLoggedAndShownAndTheWindowStaysOpen) {
    // The support path names a file that does not exist, so the visit for the rights fails during
    // the activation.
    writeFile(folder.path() / "dbconfig.ini", "[DB]\r\nSUPORTE=" + dbs->folder().string() +
                                                  "/sem_suporte.fdb\r\nVORTA=" + dbs->storePath() +
                                                  "\r\n");
    open("JOAO");
    EXPECT_TRUE(window.form().visible());
    // An ASSERT, because the lines below index the first message.
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_NE(dialogs->messages()[0].find("sem_suporte.fdb"), std::string::npos);
    EXPECT_NE(dialogs->messages()[0].find("Para mais informações"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "ZEPHError.log"));
    // The failed visit came back to the host's database.
    EXPECT_EQ(db().AIBZEPH.databaseName(), dbs->storePath());
    EXPECT_TRUE(db().AIBZEPH.connected());
}

TEST_F(WindowOnDatabases, NamesInsideOtherNamesOrWildcardsHoldNothing) {
    // ANA is the end of MARIANA in the granting row, so a plain substring search would wrongly
    // give her the right and show the buttons.
    open("ANA");
    EXPECT_FALSE(window.state().rights.PermCalculo);
    EXPECT_FALSE(window.form().control("btGravar").visible());
    EXPECT_FALSE(window.form().control("Button5").visible());
}

TEST_F(WindowOnDatabases, ADenyingRowWinsInEitherOrder) {
    open("JOAO");
    // PEDRO is granted by row 5 and LUCIA by row 6, and row -1 denies both. By ID the denial comes
    // before either grant, while by insertion it comes after PEDRO's and before LUCIA's.
    for (const char* user : {"PEDRO", "LUCIA"})
        EXPECT_FALSE(data::CheckRight(db(), "PERMISSAO_CALCULO", user)) << user;
    EXPECT_TRUE(data::CheckRight(db(), "PERMISSAO_CALCULO", "JOAO"));
}

TEST_F(WindowOnDatabases, TheRestrictedListGrantsNoPromotionRight) {
    open("JOAO");
    execute(dbs->supportPath(),
            "INSERT INTO Propriedade (ID, NOME, VALOR) VALUES (9, 'PERMISSAO_CALCULO_PROMOCOES', "
            "'PROMOCOES: [12;15], JOAO');");
    std::vector<std::string> restricted;
    // "[12", "12" and "PROMOCOES" are pieces a careless split of the whole value would take for
    // user names. The restricted list is filled in whether or not the user holds the right.
    for (const auto& [user, holds] : {std::pair{"JOAO", true}, std::pair{"[12", false},
                                      std::pair{"12", false}, std::pair{"PROMOCOES", false}}) {
        EXPECT_EQ(data::CheckPromotionRight(db(), user, restricted), holds) << user;
        EXPECT_EQ(restricted, (std::vector<std::string>{"12", "15"}));
    }
    // The support database is shared by the suite, and a row left behind would change the
    // promotion right in later tests. The checks above do not stop the test on failure, so this
    // still runs.
    execute(dbs->supportPath(), "DELETE FROM Propriedade WHERE ID = 9;");
}

TEST_F(WindowOnDatabases, ChoosingAStoreRepointsTheConnectionOnce) {
    open("JOAO");
    input.choose(window.sheet().eLojas(), "FERNOG");
    EXPECT_EQ(db().AIBZEPH.databaseName(), fernog);
    EXPECT_TRUE(window.state().productInfo.StoreCode == "FERNOG");
    const auto connects = db().connectCount();
    // Choosing the store that is already current must not open another connection.
    input.choose(window.sheet().eLojas(), "FERNOG");
    EXPECT_EQ(db().connectCount(), connects);

    // Every activation visits the support database; it comes back to the chosen store's.
    input.deactivateForm();
    input.activateForm();
    EXPECT_EQ(db().AIBZEPH.databaseName(), fernog);
}

TEST_F(WindowOnDatabases, AFailedSwitchGoesBackToTheStoreTheConnectionIsOn) {
    writeFile(folder.path() / "dbconfig.ini",
              "[DB]\r\nSUPORTE=" + dbs->supportPath() + "\r\nVORTA=" + dbs->storePath() +
                  "\r\nFERNO=" + fernog + "\r\nZMB-1=" + dbs->folder().string() +
                  "/sem_loja.fdb\r\n");
    open("JOAO");
    pricing::CalculationSheet& sheet = window.sheet();
    input.choose(sheet.eLojas(), "FERNOG");
    // A value that differs from a fresh sheet, so that the check for "0,01" below shows the failed
    // switch cleared the sheet.
    sheet.setValue(pricing::Field::VlCalculado1, 250);
    input.choose(sheet.eLojas(), "ZMB-1");

    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_NE(dialogs->messages()[0].find("sem_loja.fdb"), std::string::npos);
    // The way back leads to FERNOG, the last store that connected, and not to VORTA, where the
    // window was opened. The list, the product info and the connection must agree, or prices would
    // be read from one store under another's name.
    EXPECT_EQ(sheet.eLojas().text(), "FERNOG");
    EXPECT_EQ(window.state().productInfo.StoreCode, "FERNOG");
    EXPECT_EQ(db().AIBZEPH.databaseName(), fernog);
    EXPECT_TRUE(db().AIBZEPH.connected());
    EXPECT_EQ(sheet.control(pricing::Field::VlCalculado1).text(), "0,01");
    EXPECT_EQ(window.form().focused(), &sheet.eCodigo());

    // The next activation comes back to FERNOG's database, under FERNOG's name.
    input.deactivateForm();
    input.activateForm();
    EXPECT_EQ(db().AIBZEPH.databaseName(), fernog);
    EXPECT_EQ(dialogs->messages().size(), 1u);
}

TEST_F(WindowOnDatabases, AnActivationGoesToTheSupportDatabaseAndBackOnce) {
    open("JOAO");
    input.deactivateForm();
    const auto connects = db().connectCount();
    input.activateForm();
    // One connection to the support database and one back, so the rights are all read during a
    // single visit.
    EXPECT_EQ(db().connectCount() - connects, 2u);
    EXPECT_EQ(db().AIBZEPH.databaseName(), dbs->storePath());
    EXPECT_TRUE(window.state().rights.PermCalculo);
}

TEST_F(WindowOnDatabases, HeadStorePathWrittenInCapitalsNeverMatches) {
    // The comparison makes the connection's path small, so the head store's path must be small.
    const std::string head = "/tmp/pravec-head-" + std::to_string(getpid()) + ".fdb";
    std::filesystem::create_symlink(dbs->storePath(), head);
    writeFile(folder.path() / "dbconfig.ini",
              "[DB]\r\nSUPORTE=" + dbs->supportPath() + "\r\nVORTA=" + head + "\r\n");
    window.open("Pravec", head, "JOAO", TempDatabases::kPassword);
    EXPECT_TRUE(db().IsHeadStoreDatabase());
    std::string upper = head;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    writeFile(folder.path() / "dbconfig.ini",
              "[DB]\r\nSUPORTE=" + dbs->supportPath() + "\r\nVORTA=" + upper + "\r\n");
    // Only the configured path changes here, the connection stays on the link. Its path in small
    // letters is then compared with one in capitals and cannot match.
    db().ReadDatabaseConfig(folder.path() / "dbconfig.ini");
    EXPECT_FALSE(db().IsHeadStoreDatabase());
    // The connection was opened through the link, so it is closed before the link goes.
    db().disconnect();
    std::filesystem::remove(head);
}

TEST_F(WindowOnDatabases, AFailingPromotionCheckStillReturnsHome) {
    open("JOAO");
    // The connection itself succeeds this time and the query fails, so the error arises while the
    // window is away from its home database.
    db().SupportDatabase = fernog;  // a store database has no Propriedade table
    std::vector<std::string> restricted{"7"};
    EXPECT_THROW(data::CheckPromotionRight(db(), "JOAO", restricted), Error);
    EXPECT_EQ(db().AIBZEPH.databaseName(), dbs->storePath());
    // The caller's list is replaced only by a successful read; after an error it still holds "7".
    EXPECT_EQ(restricted, std::vector<std::string>{"7"});
}

TEST_F(WindowOnDatabases, OnlyTheWordDeadlockReconnects) {
    open("JOAO");
    // The search respects case: "deadlock" inside a longer message reconnects once, while
    // "Deadlock" with a capital does not.
    for (auto [message, reconnects] :
         {std::pair{"lock conflict on no wait transaction deadlock", 1},
          std::pair{"Deadlock detected", 0}}) {
        const auto before = db().connectCount();
        // The message is copied by an init-capture, since C++17 does not let a lambda capture a
        // structured binding directly.
        app.dispatch([m = std::string(message)] { throw Error(m); });
        EXPECT_EQ(db().connectCount() - before, std::size_t(reconnects)) << message;
        EXPECT_TRUE(db().AIBZEPH.connected());
    }
}

TEST(Rights, WholeNamesOnly) {
    struct Case {
        const char* valor;
        const char* user;
        bool holds;
    };
    // The value is cut into whole names at separators such as comma, semicolon, blank and percent
    // sign, while the underscore belongs to a name: 'JOAO_%' yields "JOAO_", which is not JOAO. A
    // user name that contains a separator can never equal a piece. The bytes of É count as part of
    // the name, so JOS does not match JOSÉ.
    for (const Case& c : std::initializer_list<Case>{
             {"JOAO; MARIANA", "MARIANA", true},
             {"JOAO; MARIANA", "ANA", false},
             {"JOAO,MARIA", "JOAO", true},
             {"JOAO_%", "JOAO", false},
             {"JOAO_%", "JOAO_%", false},  // a separator in the name: it holds nothing
             {"JOAO;MARIANA", "JOAO;MARIANA", false},
             {"JOAO; MARIANA", "JOAO; MARIANA", false},
             {"JOAO_1", "JOAO_1", true},
             {"joao", "JOAO", false},
             {"PROMOCOES: [12;15], JOSÉ", "JOS", false},
             {"PROMOCOES: [12;15], JOSÉ", "JOSÉ", true},
             {"JOAO", "", false},
         }) {
        EXPECT_EQ(data::namesUser(c.valor, c.user), c.holds) << c.valor << " / " << c.user;
    }
}

TEST(Rights, PromotionUsersFollowTheRestrictedList) {
    // Only a bracketed list after the colon is cut off, together with its comma, which leaves the
    // blank in " JOAO". Without the colon or the brackets the value comes back whole.
    for (const auto& [valor, users] :
         {std::pair{"PROMOCOES: [12;15], JOAO", " JOAO"},
          std::pair{"sem dois pontos, JOAO", "sem dois pontos, JOAO"},
          std::pair{"P: 12;15 JOAO", "P: 12;15 JOAO"}, std::pair{"JOAO", "JOAO"}}) {
        EXPECT_EQ(data::promotionUsersOf(valor), users) << valor;
    }
}

TEST(Rights, RestrictedPromotionsFromTheInstallationsFormat) {
    using List = std::vector<std::string>;
    // A semicolon inside single quotes does not split, so '3;4' stays one entry and keeps its
    // quotes.
    EXPECT_EQ(data::restrictedPromotionsOf("P: [12;15;'3;4'], JOAO"), (List{"12", "15", "'3;4'"}));
    // Empty entries are dropped, so two leading semicolons add nothing.
    EXPECT_EQ(data::restrictedPromotionsOf("P: [;;7], JOAO"), (List{"7"}));
    EXPECT_EQ(data::restrictedPromotionsOf("sem dois pontos, JOAO"), List{});
    // Without brackets, or with nothing between colon and comma, the list is empty and no error is
    // raised.
    EXPECT_EQ(data::restrictedPromotionsOf("P: 12;15 sem vírgula"), List{});
    EXPECT_EQ(data::restrictedPromotionsOf("P:,"), List{});
}

}  // namespace
}  // namespace pravec::mainwindow
