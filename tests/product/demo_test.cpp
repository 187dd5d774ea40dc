// Loading the demo installation's showcase products at the stores whose rules differ, and its
// showcase family at every store: every load completes, and the only boxes shown are origin
// notices.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "demo/demo_installation.h"
#include "product/installation.h"

namespace pravec::product::test {
namespace {

using pricing::Field;

// One installation on disk serves the whole suite. The clock is fixed before it is built and stays
// so until the end, so the dates in its data and the windows' idea of today agree.
class DemoLoading : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        platform::setFixedNow(kNow);
        // The process id keeps two runs at the same time out of each other's folder.
        folder = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           ("pravec-product-demo-" + std::to_string(getpid())));
        demo::DemoOptions options;
        options.userName = kClerk;
        options.today = kNow.date;
        installation = new demo::Installation(
            demo::createInstallation(*folder, demo::DemoSize::small(), 7, options));
    }
    static void TearDownTestSuite() {
        // The installation goes before its files do, and the path is freed last because remove_all
        // still needs it. The error code keeps a failed removal from throwing.
        delete installation;
        std::error_code ignored;
        std::filesystem::remove_all(*folder, ignored);
        delete folder;
        platform::setFixedNow(std::nullopt);
    }

    // The main window on the installation's head store, as pravec-sheet opens it.
    struct DemoWindow : Window {
        // Window takes the text of the configuration, not its path, together with the path of the
        // store to open.
        DemoWindow() : Window(dbconfig(), headStore()) {}
        static std::string dbconfig() {
            std::ifstream in(installation->dbconfig, std::ios::binary);
            return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
        static std::string headStore() {
            // Serves only to look up the head store's path in the configuration; it is not opened
            // here.
            data::Database config;
            config.ReadDatabaseConfig(installation->dbconfig);
            return config.StorePath(data::kHeadStore);
        }
    };

    static std::filesystem::path* folder;
    static demo::Installation* installation;
};

std::filesystem::path* DemoLoading::folder = nullptr;
demo::Installation* DemoLoading::installation = nullptr;

// Clears the dialogs first, so that only boxes from this load are judged. No box at all passes
// too; one that is shown must begin with the origin notice's heading.
void expectLoaded(Window& w, const std::string& store, int code) {
    w.dialogs->clear();
    w.load(store, code);
    EXPECT_TRUE(w.state().ProductLoaded) << store << " " << code;
    for (const std::string& message : w.dialogs->messages())
        EXPECT_EQ(message.rfind("ORIGEM DO PRODUTO", 0), 0u) << store << " " << code << message;
}

TEST_F(DemoLoading, ShowcaseProductsLoadAtEveryStore) {
    // One window makes all the loads, so each starts from what the previous product and store left
    // in it.
    DemoWindow w;
    for (const char* store : {"VORTA", "FERNOG", "SOLMI"}) {
        for (const demo::ShowcaseFamily& family : demo::showcaseFamilies())
            expectLoaded(w, store, family.code);
    }
    for (const auto& store : data::kStores) {
        expectLoaded(w, std::string(store.code), demo::kShowcaseProduct);
        expectLoaded(w, std::string(store.code), demo::kShowcaseCopy);
        // The copy was loaded last, yet the caption carries the showcase product's code, followed
        // by a space.
        EXPECT_EQ(w.caption("lblCodigo"), std::to_string(demo::kShowcaseProduct) + " ");
    }
}

TEST_F(DemoLoading, ANeverCalculatedProductGetsTheDefaultEntryIcms) {
    DemoWindow w;
    w.load("VORTA", demo::kNeverCalculated);
    ASSERT_TRUE(w.state().ProductLoaded);
    // With no earlier calculation, both the name and the date in the caption stay empty.
    EXPECT_EQ(w.caption("Label57"), "Último Cálculo:  em ");
    EXPECT_EQ(w.text(Field::eICMS_Entrada), "6,00");
    EXPECT_EQ(w.sheet().eDataEntrada().text(), kToday);
}

}  // namespace
}  // namespace pravec::product::test
