// The demo installation: the small one made in a temporary folder, read with the program's own
// statements, its registry and its rights; and the same seed making the same rows.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "batch/loading.h"
#include "batch/removal.h"
#include "batch/run.h"
#include "batch/undo.h"
#include "data/connection.h"
#include "data/database.h"
#include "data/permissions.h"
#include "data/sql_text.h"
#include "data/stores.h"
#include "demo/demo_installation.h"
#include "history/price_history.h"
#include "history/price_report.h"
#include "history/store_comparison.h"
#include "platform/error.h"
#include "platform/ini.h"
#include "pricing/out_of_state.h"
#include "pricing/price_data.h"
#include "product/footer_reads.h"
#include "product/product_loader.h"
#include "saving/family_state.h"
#include "saving/flags.h"
#include "saving/product_prices.h"
#include "saving/promotion_rows.h"
#include "saving/rights.h"
#include "saving/save_calculation.h"
#include "saving/writers.h"
#include "support/recorded_statements.h"

namespace pravec::demo {
namespace {

using data::Connection;
using data::Query;
using data::Transaction;
using data::Value;
using testsupport::sampleValue;
using testsupport::StatementDb;

// The fixture, both refusal tests and the seed comparison share this value, and the comparison
// takes kSeed + 1 as its other seed. The queries on the demo data are checked against rows made
// from this seed, so a new value has to pass all of them again.
constexpr std::uint32_t kSeed = 20240607;
// The user name has three uses that must agree: open() connects with it, run() binds it through
// sampleValue, and the rights test expects the demo to have granted this name its rights while
// VISITANTE has none.
constexpr const char* kUser = "DEMO";

// A folder of its own whose path is in lower case, as an installation needs; gone with the object.
class LowerCaseFolder {
  public:
    // Only works out a free path and clears it; the folder itself is not created here. The process
    // id keeps test programs running side by side apart, and the counter keeps several folders of
    // one process apart, as in the seed test, which holds three at once.
    LowerCaseFolder() {
        static int counter = 0;
        std::filesystem::path base = std::filesystem::temp_directory_path();
        const std::string text = base.string();
        // Some systems have a capital letter in their temporary path, for example
        // /var/folders/ab/T. Such a path would make createInstallation refuse, so /tmp takes its
        // place. The name added below has only lower-case letters, digits and hyphens and keeps
        // the path valid.
        if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
            base = "/tmp";
        }
        path_ =
            base / ("pravec-demo-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        // Process ids are used again, so a run that was killed may have left a folder of this very
        // name. It has to go, because createInstallation refuses a folder that already holds an
        // installation.
        std::filesystem::remove_all(path_);
    }
    // The overload with an error code is needed here: an exception leaving a destructor would end
    // the whole test program. If the removal fails, the folder just stays behind.
    ~LowerCaseFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Two objects with one path would mean that the first to go deletes the files under the other.
    // Deleting the copy operations also leaves the class without a move, so the fixture builds it
    // in place with make_unique.
    LowerCaseFolder(const LowerCaseFolder&) = delete;
    LowerCaseFolder& operator=(const LowerCaseFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Starts from a disconnected connection with an empty parameter list, so a connection that has
// been used before ends up with the new path and a single user_name entry. Name and parameters
// must be set before connect(), which uses them.
void open(Connection& c, const std::filesystem::path& path) {
    c.disconnect();
    c.setDatabaseName(path.string());
    c.params().clear();
    c.params().push_back(std::string("user_name=") + kUser);
    c.connect();
}

// Runs a statement with its parameters bound for `code`, in a transaction that is rolled back;
// returns the rows of a SELECT (every field read), 0 for the others.
std::size_t run(Connection& c, const std::string& sql, int code) {
    // The transaction is declared before the query that refers to it, so it is destroyed after it.
    // Swapping the two would leave the query, for a moment, with a transaction that is already
    // gone.
    Transaction t(c);
    Query q(c, t);
    t.start();
    q.setSql(sql);
    // The parameter names come from the statement's own text, so a statement added to the test's
    // list needs no binding code. It does need sampleValue to know a fitting value for each new
    // parameter name.
    for (const std::string& name : data::toPositional(sql).names) {
        q.param(name) = sampleValue(name, code, kUser);
    }
    q.prepare();
    std::size_t rows = 0;
    // The prepared statement's column count decides the branch, not its first word, so this test
    // must come after prepare(). A statement with columns is fetched to its end; one without
    // columns is executed once and leaves the count at 0.
    if (q.fieldCount() > 0) {
        for (q.open(); !q.eof(); q.next()) {
            for (std::size_t i = 0; i < q.fieldCount(); ++i) {
                // The text is thrown away; the call is there to make each value be fetched and
                // converted, so a column that cannot be read fails here and not unnoticed behind a
                // correct row count.
                q.field(i).asString();
            }
            ++rows;
        }
    } else {
        q.execSql();
    }
    // The databases are shared by the whole suite. Undoing the work lets updates and removals run
    // for real while the statements after them still find the demo rows.
    t.rollback();
    return rows;
}

// The installation is made once, before the first test of the suite, and its tests share it. A
// change committed by one test would reach those that run later, so a new test should only read,
// or write through run(), which rolls back.
class DemoInstallationTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The folder object comes first because createInstallation needs its path; it then owns
        // the files on disk, while installation_ only describes where they are.
        folder_ = std::make_unique<LowerCaseFolder>();
        installation_ = std::make_unique<Installation>(
            createInstallation(folder_->path(), DemoSize::small(), kSeed));
    }
    static void TearDownTestSuite() {
        // Releases in the reverse order of creation: the description goes first, then the folder,
        // whose destructor deletes the files. Doing it here removes them at the end of the suite
        // instead of at the end of the program.
        installation_.reset();
        folder_.reset();
    }

    // The key must match exactly, case included. An unknown key throws, so a mistyped name stops
    // the test with a message instead of yielding an empty path. The reference points into
    // installation_ and is good until TearDownTestSuite.
    static const std::filesystem::path& path(std::string_view key) {
        for (const DatabaseFile& d : installation_->databases) {
            if (d.key == key) {
                return d.path;
            }
        }
        throw Error("no database " + std::string(key));
    }

    static std::unique_ptr<LowerCaseFolder> folder_;
    static std::unique_ptr<Installation> installation_;
};

std::unique_ptr<LowerCaseFolder> DemoInstallationTest::folder_;
std::unique_ptr<Installation> DemoInstallationTest::installation_;

TEST_F(DemoInstallationTest, DbconfigNamesEveryDatabaseByItsAbsolutePath) {
    std::ifstream in(installation_->dbconfig, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With a start position of 0, rfind can match only at the very beginning. The result is
    // therefore 0 when the file opens with the section line, and npos otherwise, even if that line
    // occurs further down.
    EXPECT_EQ(text.rfind("[DB]\r\n", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
              std::count(text.begin(), text.end(), '\r'))
        << "every line ends in CR LF";

    const platform::IniFile ini(installation_->dbconfig);
    // The expected keys are taken from the program's own store table plus the support database, so
    // a store added to kStores is demanded of the demo without a change here. Being a set, it
    // counts a key once even if two entries name it.
    std::set<std::string> keys = {std::string(data::kSupportKey)};
    for (const data::StoreEntry& s : data::kStores) {
        keys.insert(std::string(s.configKey));
    }
    std::set<std::string> paths;
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const std::string value = ini.value("DB", key);
        EXPECT_TRUE(std::filesystem::path(value).is_absolute()) << value;
        EXPECT_TRUE(std::filesystem::is_regular_file(value)) << value;
        EXPECT_EQ(value.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << value;
        paths.insert(value);
    }
    // Paths are gathered in a set, so two keys pointing to one file make it smaller: 5 keys with
    // one file shared give 4 paths.
    EXPECT_EQ(paths.size(), keys.size()) << "each database has a file of its own";
    // The loop has already found a usable path under each expected key, so an equal count means
    // that the section has no further keys.
    EXPECT_EQ(ini.keys("DB").size(), keys.size());
}

TEST_F(DemoInstallationTest, TheProgramFindsTheHeadStoreAndTheUsersRights) {
    data::Database db;
    db.ReadDatabaseConfig(installation_->dbconfig);
    // The same database goes by two names: StorePath takes the store's code, FERNOG, while the
    // fixture's path() takes the key, FERNO. The assertion stops the test here because what
    // follows depends on the paths having been read properly.
    ASSERT_EQ(db.StorePath("FERNOG"), path("FERNO").string());
    db.open(db.StorePath("VORTA"), kUser, "");
    EXPECT_TRUE(db.IsHeadStoreDatabase());

    for (const char* right :
         {"PERMISSAO_CALCULO", "PERMISSAO_CALCULO_50000", "PERMISSAO_CALCULO_NEGATIVO"}) {
        SCOPED_TRACE(right);
        EXPECT_TRUE(data::CheckRight(db, right, kUser));
        // The same right is asked for a user who lacks it; without this, a check that answers yes
        // to everybody would pass.
        EXPECT_FALSE(data::CheckRight(db, right, "VISITANTE"));
    }
    std::vector<std::string> restricted;
    EXPECT_TRUE(data::CheckPromotionRight(db, kUser, restricted));
    // The list is filled by the call above. Its two values are the ones that the restricted
    // promotion case further down looks for in flag2, so the demo's rights and its promotions have
    // to be changed together.
    EXPECT_EQ(restricted, (std::vector<std::string>{"12", "15"}));
    EXPECT_FALSE(data::CheckPromotionRight(db, "VISITANTE", restricted));
    // The rights are kept in the support database, while db was opened on a store. This line comes
    // after the checks on purpose: it shows that they leave the connection on the store they found
    // it on.
    EXPECT_EQ(db.AIBZEPH.databaseName(), db.StorePath("VORTA")) << "back on the home database";
}

// The layout of a list whose every promotion table takes prices: the spreadsheet lines' read of a
// family then reads all its copies.
config::ImportLayout everyTable() {
    config::ImportLayout layout;
    // The list holds pointers so that the loop marks the members of layout itself; a list of
    // values would mark copies and return the layout unchanged.
    for (config::TTabela* t : {&layout.Tab50000, &layout.Tab60000, &layout.Tab70000,
                               &layout.Tab80000, &layout.Tab90000}) {
        t->TemPrecos = true;
    }
    return layout;
}

// Every statement of the program runs on the demo data with its parameters bound; for the
// showcase family the reads that the load, the footer, the promotion panel and the batch make
// find what the demo put there.
TEST_F(DemoInstallationTest, EveryProgramStatementRunsOnTheDemoData) {
    // The sql member owns its text because some statements are constants and others are put
    // together by a function call. A false in rows does not mean that no rows are expected, only
    // that the count is not checked: it stands for writes, where run() gives 0, and for reads that
    // may find nothing.
    struct Statement {
        const char* name;
        StatementDb db;
        std::string sql;
        bool rows;  // a read that finds the showcase family's rows
    };
    constexpr StatementDb kStore = StatementDb::Store;
    constexpr StatementDb kSupport = StatementDb::Support;
    const std::vector<std::string> promotionFlags = {"flag1", "flag2", "flag3",   "flag4",
                                                     "flag5", "flag6", "flag_abc"};
    // The order of the entries has no influence on the result, as each one is rolled back. The
    // promotion row removal, for instance, runs before the promotion panel, which still has to
    // find the family's rows.
    const Statement statements[] = {
        // Rights and standard prices, in the support database.
        {"right check", kSupport, data::kRightSql, true},
        {"promotion right", kSupport, data::kPromotionRightSql, true},
        {"standard prices", kSupport, pricing::kStandardPricesSql, true},
        // Product loading.
        {"last calculating user", kStore, product::kLastCalculationUserSql, true},
        {"head store prices", kStore, product::kHeadStorePricesSql, true},
        {"product row", kStore, product::kProductRowSql, true},
        {"calculation record", kStore, product::kCalculationRecordSql, true},
        // Footer.
        {"sales", kStore, product::kSalesSql, true},
        {"last arrival", kStore, product::kLastArrivalSql, true},
        {"earlier arrivals", kStore, product::kEarlierArrivalsSql, true},
        // Sheet side features.
        {"family CAT", kStore, pricing::kFamilyCatSql, false},
        {"out-of-state prices", kStore, pricing::kOutOfStatePricesSql, true},
        {"in-state prices", kStore, pricing::kInStatePricesSql, true},
        // Save.
        {"promotion clean-up ZMA-1", kStore, saving::kCleanUpZma1Sql, false},
        {"promotion clean-up", kStore, saving::kCleanUpSql, false},
        {"previous prices of a family", kStore, saving::kPreviousPricesOfAFamilySql, true},
        {"previous prices of a row", kStore, saving::kPreviousPricesOfARowSql, true},
        {"previous price snapshot", kStore, saving::kPreviousPriceSnapshotSql, false},
        {"product prices", kStore, saving::kProductRowPricesSql, false},
        {"six prices", kStore, saving::kSixPricesSql, false},
        {"prices of a batch row", kStore, saving::kProductPricesSql, false},
        {"promotion row removal", kStore, saving::kPromotionRowRemovalSql, false},
        {"calculation history", kStore, saving::kCalculationHistorySql, false},
        {"family rows", kStore, saving::kFamilyRowsSql, true},
        {"family rows locked", kStore, saving::kFamilyRowsLockedSql, true},
        {"newest trail entry", kStore, saving::kNewestEntrySql, false},
        {"trail entry", kStore, saving::kTrailEntrySql, false},
        {"family promotion", kStore, saving::kFamilyPromotionSql, true},
        // Promotion tables.
        {"promotion copy", kStore, saving::kPromotionCopySql, false},
        {"promotion entry", kStore, saving::kPromotionEntrySql, false},
        {"promotion exit", kStore, saving::kPromotionExitSql, false},
        {"promotion exit with the 80 000 copy", kStore, saving::kPromotionExitWith80Sql, false},
        {"promotion quantities", kStore, saving::kPromotionQuantitiesSql, false},
        {"promotion quantities on the head store", kStore, saving::kHeadStoreQuantitiesSql, false},
        {"promotion row of a save", kStore, saving::kPromotionRowSql, false},
        {"batch title row", kStore, saving::kTitleRowSql, false},
        {"in a promotion table", kStore, saving::kInPromotionSql, false},
        {"promotion panel", kStore, saving::kPromotionFamilySql, true},
        // Flags.
        {"flags dialog", kStore, saving::kFlagsSql, false},
        {"numerical promotion", kStore, saving::kNumericalPromotionSql, false},
        {"commission promotion", kStore, saving::kCommissionPromotionSql, false},
        {"web mark", kStore, saving::kWebMarkSql, false},
        {"promotion mark", kStore, saving::kPromotionMarkSql, false},
        {"batch promotion flags", kStore, saving::FlagsUpsertSql("n_promocao", promotionFlags),
         false},
        {"batch purchase flags", kStore,
         saving::FlagsUpsertSql("n_compras", {"flag1", "flag2", "flag3", "observacao"}), false},
        // Batch.
        {"typed code", kStore, batch::kTypedCodeSql, true},
        {"family of a spreadsheet line", kStore, batch::FamilyQuery(everyTable()), true},
        {"batch origin", kStore, batch::kOriginUpdateSql, false},
        {"batch quantity", kStore, batch::kQuantityUpdateSql, false},
        {"out of every promotion table", kStore, batch::TableRemovalSql("TODAS"), false},
        {"out of the 50 000 table", kStore, batch::TableRemovalSql("50.000"), false},
        // Undo of a batch.
        {"snapshot of a family", kStore, batch::kSnapshotOfFamilySql, false},
        {"what a run left", kStore, batch::kLeftOfFamilySql, false},
        {"record of what a run left", kStore, batch::kKeepLeftSql, false},
        {"restored product row", kStore, batch::kRestoreProductRowSql, false},
        {"restored calculation record", kStore, batch::kRestoreRecordSql, false},
        // History.
        {"trail of a product", kStore, history::kTrailOfProductSql, true},
        {"trail of a period", kStore, history::kTrailOfPeriodSql, false},
        {"stock and last calculation", kStore, history::kStockAndLastCalculationSql, true},
    };
    Connection store;
    Connection support;
    open(store, path("VORTA"));
    open(support, path("SUPORTE"));
    for (const Statement& s : statements) {
        SCOPED_TRACE(s.name);
        // Catching the database error inside the loop reports it under the statement's name and
        // goes on, so one run shows all the statements that the database rejects. An exception of
        // another type still ends the test.
        try {
            const std::size_t rows = run(s.db == kStore ? store : support, s.sql, kShowcaseProduct);
            if (s.rows) {
                EXPECT_GT(rows, 0u);
            }
        } catch (const data::DatabaseError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    // The family of the showcase product: the product and its five copies.
    EXPECT_EQ(run(store, saving::kPromotionFamilySql, kShowcaseProduct), 6u);
    EXPECT_GE(run(store, product::kEarlierArrivalsSql, kShowcaseProduct), 3u)
        << "the footer shows the second and third arrival";
}

TEST_F(DemoInstallationTest, AProductLoadOfACopyReadsItsReferenceProduct) {
    Connection store;
    open(store, path("VORTA"));
    Transaction t(store);
    Query q(store, t);
    t.start();
    q.setSql(product::kProductRowSql);
    q.param("Codigo").setInt(kShowcaseCopy);
    q.open();
    // The lines below read fields of the current row, so an empty result has to stop the test
    // here.
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.field("Codigo").asInt(), kShowcaseCopy);
    EXPECT_EQ(q.field("Codigo_Referencia").asInt(), kShowcaseProduct);
    EXPECT_EQ(q.field("Nome").asString(), "PNEU 90/90-18 TRASEIRO CITY");
    EXPECT_EQ(q.field("Filo").asString(), "M");
    EXPECT_NE(q.field("Vorta1").asDouble(), q.field("Preco1_NR").asDouble())
        << "the copy has prices of its own";
    // The row was asked for by the code of a copy, yet it must name the copies of all five
    // promotion tables: the load finds them by way of the reference product.
    for (const char* copy : {"cod50", "cod60", "cod70", "cod80", "cod90"}) {
        EXPECT_FALSE(q.field(copy).isNull()) << copy;
    }
    EXPECT_GT(q.field("preco_minimo").asDouble(), 0.0);
    // Moving on once must reach the end. A join that matched several rows for the code would show
    // up here as a second row.
    q.next();
    EXPECT_TRUE(q.eof()) << "one row per code";

    // run() starts a transaction of its own on this connection while t is still open; the two do
    // not share their work.
    EXPECT_EQ(run(store, saving::kPromotionCopySql, kShowcaseCopy), 1u);
    EXPECT_EQ(run(store, saving::kInPromotionSql, kShowcaseCopy), 1u);
    EXPECT_EQ(run(store, product::kHeadStorePricesSql, kShowcaseCopy), 1u);
}

TEST_F(DemoInstallationTest, AProductNeverCalculatedHasNoCalculationRecords) {
    Connection store;
    open(store, path("VORTA"));
    // The product row must come back even though there is no calculation to go with it, while the
    // three reads after it come back empty. Code that loads a product therefore has to cope with
    // none of their rows.
    EXPECT_EQ(run(store, product::kProductRowSql, kNeverCalculated), 1u);
    EXPECT_EQ(run(store, product::kCalculationRecordSql, kNeverCalculated), 0u);
    EXPECT_EQ(run(store, product::kHeadStorePricesSql, kNeverCalculated), 0u);
    EXPECT_EQ(run(store, product::kLastCalculationUserSql, kNeverCalculated), 0u);
}

// The footer of the showcase product in every store: sales in each window, in cash and
// otherwise, transfers, and the last arrival. The stores share the catalogue, not the prices.
TEST_F(DemoInstallationTest, EveryStoreHasTheCatalogueWithItsOwnPricesSalesAndArrivals) {
    // Both sets are filled across the stores and judged after the loop. One name in the end means
    // that the stores agree on it; more than one price means that at least two stores differ, not
    // that each has its own.
    std::set<std::string> names;
    std::set<std::int64_t> prices;
    for (const data::StoreEntry& s : data::kStores) {
        SCOPED_TRACE(std::string(s.code));
        Connection store;
        open(store, path(s.configKey));
        Transaction t(store);
        Query q(store, t);
        t.start();

        q.setSql(product::kProductRowSql);
        q.param("Codigo").setInt(kShowcaseProduct);
        q.open();
        ASSERT_FALSE(q.eof());
        names.insert(q.field("Nome").asString());
        prices.insert(q.field("Vorta1").asInt64());

        q.setSql(product::kSalesSql);
        q.param("Codigo").setInt(kShowcaseProduct);
        bool transfer = false, cash = false, other = false;
        std::set<int> windows;
        for (q.open(); !q.eof(); q.next()) {
            const int days = q.field("dias").asInt();
            if (q.field("tipo").asString() == "TRANSFERENCIA") {
                transfer = true;
                // Transfers are left out of what follows, so the payment kinds and the windows
                // have to be covered by real sales alone.
                continue;
            }
            (q.field("pag").asInt() == 1 ? cash : other) = true;
            // Each sale is put under the upper limit of its window: 30 days gives 30, 31 and 90
            // give 90, and 91 gives 366. The last class has no limit of its own here and takes
            // whatever age the statement returns.
            windows.insert(days <= 30 ? 30 : (days <= 90 ? 90 : 366));
        }
        EXPECT_TRUE(transfer);
        EXPECT_TRUE(cash);
        EXPECT_TRUE(other);
        EXPECT_EQ(windows, (std::set<int>{30, 90, 366}));

        q.setSql(product::kLastArrivalSql);
        q.param("codigo").setInt(kShowcaseProduct);
        q.open();
        EXPECT_FALSE(q.eof());
    }
    EXPECT_EQ(names.size(), 1u);
    EXPECT_GT(prices.size(), 1u);
}

// The cases that the pricing rules, the footer and the promotion tables tell apart each have
// data to show them.
TEST_F(DemoInstallationTest, TheDataHaveEveryCaseTheProgramTellsApart) {
    // A case passes when its query returns a row whose first column is above zero. Where a count
    // alone is not enough, the query adds HAVING: with four of the five promotion entries present
    // the condition fails, no row comes back, and the case fails too.
    struct Case {
        const char* what;
        StatementDb db;
        const char* sql;  // counts the rows of the case
    };
    // Some counts carry more than presence. Three price points with two distinct values give 3 - 2
    // = 1, a duplicate. For 12.90 the check of the ending computes 1290 modulo 100 = 90, and both
    // the smallest and the largest remainder must be 90. The trail case wants as many matching
    // records as Calculo has, and an empty Calculo fails because its count is 0.
    const Case cases[] = {
        {"tyre", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Nome STARTING WITH 'PNEU'"},
        {"tyre naming CAMARA", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Nome STARTING WITH 'PNEU' AND Nome CONTAINING "
         "'CAMARA'"},
        {"inner tube", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Nome STARTING WITH 'CAMARA'"},
        {"oil", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Nome STARTING WITH 'OLEO'"},
        {"grease", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Nome STARTING WITH 'GRAXA'"},
        {"GRAXA only in the manufacturer", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Fabricante CONTAINING 'GRAXA' AND Nome NOT "
         "CONTAINING 'GRAXA' AND Nome NOT CONTAINING 'OLEO'"},
        {"bicycle", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Nome STARTING WITH 'BICICLETA' AND Nome NOT "
         "CONTAINING 'ELETRICA'"},
        {"electric bicycle", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Nome CONTAINING 'BICICLETA' AND Nome CONTAINING "
         "'ELETRICA'"},
        {"assembly kit", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Nome CONTAINING 'KIT MONT'"},
        {"paint", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Nome CONTAINING 'TINTA'"},
        {"hand cart", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Nome CONTAINING 'CARRO MAO'"},
        {"used bicycle", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Classe_id = 1016"},
        {"imported with dollars", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Origem_Produto = 1 AND Dolar_Entrada > 0"},
        {"Filo M", StatementDb::Store, "SELECT COUNT(*) FROM Produtos WHERE Filo = 'M'"},
        {"Filo O", StatementDb::Store, "SELECT COUNT(*) FROM Produtos WHERE Filo = 'O'"},
        {"another Filo", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Filo NOT IN ('M', 'O')"},
        {"CST ICMS 60", StatementDb::Store, "SELECT COUNT(*) FROM Produtos WHERE cst_icms = '60'"},
        {"CST ICMS 00", StatementDb::Store, "SELECT COUNT(*) FROM Produtos WHERE cst_icms = '00'"},
        {"copies 50 000", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos c JOIN Produtos p ON p.Codigo = c.Codigo_Referencia "
         "WHERE c.Codigo BETWEEN 5000000 AND 5999999 AND p.Codigo BETWEEN 1000000 AND 4999999"},
        {"copies 60 000", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Codigo BETWEEN 6000000 AND 6999999"},
        {"copies 70 000", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Codigo BETWEEN 7000000 AND 7999999"},
        {"copies 80 000", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Codigo BETWEEN 8000000 AND 8999999"},
        {"copies 90 000", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Codigo BETWEEN 9000000 AND 9999999"},
        {"a copy not numbered after its product", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Codigo >= 5000000 AND MOD(Codigo, 1000000) <> "
         "MOD(Codigo_Referencia, 1000000)"},
        {"minimum prices", StatementDb::Store, "SELECT COUNT(*) FROM produtos_preco_minimo"},
        {"a normal product without a calculation", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos p WHERE p.Codigo < 5000000 AND NOT EXISTS (SELECT 1 FROM "
         "Calculo c WHERE c.Codigo = p.Codigo)"},
        {"a calculation by a batch", StatementDb::Store,
         "SELECT COUNT(*) FROM Calculo WHERE calculo_lote = 'S' AND arquivo > ''"},
        {"a margin below zero", StatementDb::Store, "SELECT COUNT(*) FROM Calculo WHERE Lucro < 0"},
        {"outside the promotions", StatementDb::Store,
         "SELECT COUNT(*) FROM Produtos WHERE Calc_Auto = 'NAO'"},
        {"in the web shop", StatementDb::Store, "SELECT COUNT(*) FROM Produtos WHERE Site = 'S'"},
        {"restricted promotion", StatementDb::Store,
         "SELECT COUNT(*) FROM N_Promocao WHERE flag2 IN (12, 15)"},
        {"promotion entries", StatementDb::Store,
         "SELECT COUNT(DISTINCT Promocao) FROM Tabela WHERE Promocao IN ('50000', '60000', "
         "'70000', '80000', '90000') HAVING COUNT(DISTINCT Promocao) = 5"},
        {"entries a save removes", StatementDb::Store,
         "SELECT COUNT(*) FROM Tabela WHERE Promocao = 'NULO'"},
        {"transfers", StatementDb::Store,
         "SELECT COUNT(*) FROM pedidos_mestre WHERE tipo_pedido = 'TRANSFERENCIA'"},
        {"cash payments", StatementDb::Store,
         "SELECT COUNT(*) FROM pedidos_produtos WHERE tipo_pagamento = 1"},
        {"other payments", StatementDb::Store,
         "SELECT COUNT(*) FROM pedidos_produtos WHERE tipo_pagamento <> 1"},
        {"fractional quantities", StatementDb::Store,
         "SELECT COUNT(*) FROM pedidos_produtos WHERE quantidade <> CAST(quantidade AS INTEGER)"},
        {"sales beyond a year", StatementDb::Store,
         "SELECT COUNT(*) FROM pedidos_mestre WHERE data < CURRENT_DATE - 366"},
        {"purchases", StatementDb::Store,
         "SELECT COUNT(*) FROM entradas WHERE obs LIKE 'LAN%' AND quant > 0 AND cod_fornecedor IS "
         "NOT NULL"},
        {"assemblies", StatementDb::Store,
         "SELECT COUNT(*) FROM entradas WHERE obs = 'MONTAGEM - ENTRADA'"},
        {"returns", StatementDb::Store, "SELECT COUNT(*) FROM entradas WHERE quant < 0"},
        {"the trail of every calculation record", StatementDb::Store,
         "SELECT COUNT(*) FROM Calculo c WHERE EXISTS (SELECT 1 FROM log_calculo l WHERE "
         "l.codigo = c.Codigo AND l.usuario = c.Usuario AND l.vlr_avista = c.Vlr_AVista) HAVING "
         "COUNT(*) = (SELECT COUNT(*) FROM Calculo)"},
        {"calculating users", StatementDb::Store,
         "SELECT COUNT(DISTINCT usuario) FROM log_calculo HAVING COUNT(DISTINCT usuario) > 1"},
        {"the four rights", StatementDb::Support,
         "SELECT COUNT(DISTINCT NOME) FROM Propriedade WHERE ID > 0 AND NOME STARTING WITH "
         "'PERMISSAO_CALCULO' HAVING COUNT(DISTINCT NOME) = 4"},
        {"a right that no longer counts", StatementDb::Support,
         "SELECT COUNT(*) FROM Propriedade WHERE ID <= 0"},
        {"price points from 0,90 to thousands", StatementDb::Support,
         "SELECT COUNT(*) FROM VALORES_PADRAO HAVING MIN(VALOR) = 0.90 AND MAX(VALOR) > 1000"},
        {"price points ending in ,90", StatementDb::Support,
         "SELECT COUNT(*) FROM VALORES_PADRAO HAVING MAX(MOD(CAST(VALOR * 100 AS INTEGER), 100)) "
         "= 90 AND MIN(MOD(CAST(VALOR * 100 AS INTEGER), 100)) = 90"},
        {"a price point twice", StatementDb::Support,
         "SELECT COUNT(*) - COUNT(DISTINCT VALOR) FROM VALORES_PADRAO"},
    };
    Connection store;
    Connection support;
    open(store, path("VORTA"));
    open(support, path("SUPORTE"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Connection& connection = c.db == StatementDb::Store ? store : support;
        Transaction t(connection);
        Query q(connection, t);
        t.start();
        q.setSql(c.sql);
        q.open();
        // The end is tested first because a query whose HAVING fails has no row to read. The typed
        // zero picks the field by position; a plain 0 could also be taken as a null pointer for a
        // field name.
        EXPECT_TRUE(!q.eof() && q.field(std::size_t{0}).asInt() > 0);
    }
}

TEST_F(DemoInstallationTest, RefusesToOverwriteAnInstallation) {
    // Size and seed are those the fixture used with success, so what is already in the folder is
    // the reason left for the error.
    EXPECT_THROW(createInstallation(folder_->path(), DemoSize::small(), kSeed), Error);
}

// Does not use the fixture, as it needs no finished installation. The capital D is the only thing
// wrong with the path, and the second check makes sure that the refusal comes before anything is
// created there.
TEST(DemoInstallationFolder, MustBeInLowerCase) {
    LowerCaseFolder folder;
    EXPECT_THROW(createInstallation(folder.path() / "Demo", DemoSize::small(), kSeed), Error);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Demo"));
}

// A digest of the rows of a few tables of each kind of database: order, values and count.
struct Digest {
    // The count is kept beside the hash so that a table without rows can be told apart and
    // reported as such.
    std::size_t rows = 0;
    std::uint64_t hash = 14695981039346656037ull;
    // Compares both members; the seed test needs it for its comparisons of whole digests.
    bool operator==(const Digest&) const = default;
};

std::map<std::string, Digest> digestOf(const Installation& installation) {
    // The hash depends on the order of the rows, so each query sorts them. The ten queries here,
    // two, six and two, are the ten digests that the seed test expects; its last checks also
    // repeat two of the texts as keys, so all three places change together.
    const std::map<std::string, std::vector<const char*>> tables = {
        {"SUPORTE",
         {"SELECT * FROM Propriedade ORDER BY ID", "SELECT * FROM VALORES_PADRAO ORDER BY ID"}},
        {"VORTA",
         {"SELECT * FROM Produtos ORDER BY Codigo", "SELECT * FROM Calculo ORDER BY Codigo",
          "SELECT * FROM pedidos_produtos ORDER BY id", "SELECT * FROM entradas ORDER BY id",
          "SELECT * FROM Tabela ORDER BY Codigo", "SELECT * FROM log_calculo ORDER BY id"}},
        {"OLVENA",
         {"SELECT * FROM Produtos ORDER BY Codigo",
          "SELECT * FROM pedidos_mestre ORDER BY pedido"}},
    };
    std::map<std::string, Digest> digests;
    for (const DatabaseFile& d : installation.databases) {
        // Databases that are not in the table above are skipped without being opened, so their
        // rows play no part in the comparison.
        const auto found = tables.find(d.key);
        if (found == tables.end()) {
            continue;
        }
        Connection c;
        open(c, d.path);
        for (const char* sql : found->second) {
            // The entry is created before the first row is read. An empty table thus still gets a
            // digest, with 0 rows, and is caught by the seed test's check of the count.
            Digest& digest = digests[d.key + ": " + sql];
            Transaction t(c);
            Query q(c, t);
            t.start();
            q.setSql(sql);
            for (q.open(); !q.eof(); q.next()) {
                ++digest.rows;
                for (std::size_t i = 0; i < q.fieldCount(); ++i) {
                    // The bar closes each field, so that moving a character across a border
                    // changes the hash: the fields ab and c give ab|c|, while a and bc give a|bc|.
                    for (const char ch : q.field(i).asString() + "|") {
                        // Mixing in a byte and then multiplying makes its position count, so
                        // swapped values give another result; the product wraps round at 64 bits,
                        // which is well defined for unsigned numbers. Without the cast, a byte
                        // above 127 could be negative as a char and would flip the upper bits as
                        // well.
                        digest.hash =
                            (digest.hash ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
                    }
                }
            }
        }
    }
    return digests;
}

TEST(DemoInstallationSeed, TheSameSeedMakesTheSameRowsAndAnotherSeedOthers) {
    // Smaller than the small installation: every kind of row, fewer of them.
    const DemoSize size{60, 1500};
    // Three folders are needed because an installation cannot be made over another.
    LowerCaseFolder first, second, other;
    DemoOptions options;
    // The day is read once and handed to all three installations. If each took its own, a run
    // across midnight could give the same seed different dates.
    options.today = platform::today();
    const auto a = digestOf(createInstallation(first.path(), size, kSeed, options));
    const auto c = digestOf(createInstallation(other.path(), size, kSeed + 1, options));
    // Written one database after the other instead of in threads, the rows are the same.
    options.parallel = 1;
    // Made last because the options have just been changed: a and c share the earlier options, and
    // a and b differ only in how the databases are written. A difference between a and b therefore
    // points to rows that depend on the order of the work.
    const auto b = digestOf(createInstallation(second.path(), size, kSeed, options));
    // Stops here if a query is missing, since the comparisons below look the digests up by name
    // and at() throws for an unknown one.
    ASSERT_EQ(a.size(), 10u);
    for (const auto& [table, digest] : a) {
        SCOPED_TRACE(table);
        EXPECT_GT(digest.rows, 0u);
        EXPECT_EQ(digest, b.at(table));
    }
    // Only the products and the order lines are required to change with the seed; the other tables
    // may come out equal.
    EXPECT_NE(a.at("VORTA: SELECT * FROM Produtos ORDER BY Codigo"),
              c.at("VORTA: SELECT * FROM Produtos ORDER BY Codigo"));
    EXPECT_NE(a.at("VORTA: SELECT * FROM pedidos_produtos ORDER BY id"),
              c.at("VORTA: SELECT * FROM pedidos_produtos ORDER BY id"));
}

}  // namespace
}  // namespace pravec::demo
