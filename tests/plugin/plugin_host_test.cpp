// A host as the ERP client is one: it loads libpravec.so, lists it, and opens it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/hoststring.h"
#include "platform/olestr.h"
#include "platform/paths.h"
#include "plugin/exports.h"
#include "support/temp_databases.h"

#ifdef PRAVEC_HOST_EXPORTS_SETLIBOPEN
namespace {
// Collects the ids in call order for the whole process. Nothing clears it, so a test that compares
// the full list depends on which tests opened the plug-in before it.
std::vector<std::int32_t> setLibOpenCalls;
}
// C linkage keeps the name unmangled and the default visibility keeps it exportable, so it can be
// looked up as "SetLibOpen".
extern "C" __attribute__((visibility("default"))) void SetLibOpen(std::int32_t libId) {
    setLibOpenCalls.push_back(libId);
}
#endif

namespace {

using pravec::platform::HostString;
using pravec::testsupport::TempDatabases;

// The application, the library and the databases are shared by the whole suite, since Qt allows
// one QApplication at a time in a process. Tests must therefore leave no window open for the next
// one.
class PluginHost : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // QApplication keeps references to argc and argv, so both have to live as long as it does;
        // locals would dangle once this function returns.
        static int argc = 1;
        static char name[] = "test-host";
        static char* argv[] = {name, nullptr};
        qt = new QApplication(argc, argv);
        // RTLD_NOW makes an unresolved symbol fail here, with a message from dlerror, rather than
        // in the middle of a later call.
        library = dlopen(PRAVEC_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        dbs = new TempDatabases;
        // The plug-in reads dbconfig.ini beside the host's executable: this test program.
        const auto folder = pravec::platform::folder(pravec::platform::Folder::Executable);
        std::ofstream(folder / "dbconfig.ini", std::ios::binary)
            << "[DB]\r\nSUPORTE=" << dbs->supportPath() << "\r\nVORTA=" << dbs->storePath()
            << "\r\n";
    }
    static void TearDownTestSuite() {
        // Both pointers may still be null if the setup stopped early; delete accepts that.
        delete dbs;
        delete qt;
    }

    template <class Fn>
    static Fn symbol(const char* name) {
        // dlsym returns null for a name that is not exported, and the cast checks nothing: Fn has
        // to match the real signature.
        return reinterpret_cast<Fn>(dlsym(library, name));
    }

    // Calls CallProc as the host does; message boxes it shows are answered and recorded.
    std::vector<std::string> callProc(const std::string& database, QObject* owner,
                                      std::int32_t libId, const std::string& userName = "SYSDBA",
                                      const std::string& passwordText = TempDatabases::kPassword) {
        std::vector<std::string> shown;
        QTimer closer;
        // A modal message box runs its own event loop inside CallProc, which does not return until
        // the box closes. The timer fires in that loop, notes the text and accepts the box;
        // without it the test would hang.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown.push_back(box->text().toStdString());
                box->accept();
            }
        });
        closer.start(10);
        // Named objects keep the characters alive until CallProc has returned, as c_str hands out
        // pointers into them.
        const HostString caption("Pravec - Cálculos"), db(database), user(userName),
            password(passwordText);
        symbol<PravecCallProcFn>("CallProc")(caption.c_str(), owner, libId, 0, db.c_str(),
                                             user.c_str(), password.c_str(), nullptr);
        QApplication::processEvents();
        return shown;
    }

    // Finds the window by the caption that callProc passes in. Hidden windows are skipped, so null
    // means that none is shown, not that none exists.
    static QWidget* shownWindow() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == "Pravec - Cálculos")
                return w;
        }
        return nullptr;
    }

    static inline QApplication* qt = nullptr;
    static inline void* library = nullptr;
    static inline TempDatabases* dbs = nullptr;
};

TEST_F(PluginHost, ListsItselfUnderItsCategory) {
    auto description = symbol<PravecDescriptionFn>("Description");
    auto category = symbol<PravecDescriptionFn>("Category");
    ASSERT_TRUE(description && category);
    // Starts with an existing string because the functions receive the address of a string
    // variable and replace its content. The second round makes each of them replace the other's
    // result.
    char16_t* text = OleStrFromUtf8("anterior", 8);
    for (int i = 0; i < 2; ++i) {
        description(&text);
        EXPECT_EQ(pravec::platform::oleStrToUtf8(text), "Pravec");
        category(&text);
        EXPECT_EQ(pravec::platform::oleStrToUtf8(text), "Cálculos");
        // Eight UTF-16 units, although the UTF-8 text has nine bytes.
        EXPECT_EQ(OleStrLen(text), 8u);
    }
    OleStrFree(text);
    EXPECT_EQ(symbol<PravecIconFn>("SelectIcon")(), 1);
    EXPECT_EQ(symbol<PravecIconFn>("CategoryIcon")(), 1);
}

TEST_F(PluginHost, OpensItsWindowOnTheHostsDatabase) {
    auto* owner = new QObject;
    EXPECT_TRUE(callProc(dbs->storePath(), owner, 42).empty());
#ifdef PRAVEC_HOST_EXPORTS_SETLIBOPEN
    // Exactly one call, with the id given to CallProc. This relies on no earlier test having
    // opened the plug-in.
    EXPECT_EQ(setLibOpenCalls, std::vector<std::int32_t>{42});
#endif
    QWidget* window = shownWindow();
    ASSERT_NE(window, nullptr);
    // The owner destroys the window with itself.
    delete owner;
    // Lets pending events run, so that a deferred deletion would also be done before the check.
    QApplication::processEvents();
    EXPECT_EQ(shownWindow(), nullptr);
}

TEST_F(PluginHost, ConnectionFailureIsShownAndTheWindowStaysClosed) {
    auto* owner = new QObject;
    const auto shown = callProc(dbs->folder().string() + "/missing.fdb", owner, 7);
    ASSERT_EQ(shown.size(), 1u);
    // The message has to name the database, so the user can see which path failed.
    EXPECT_NE(shown[0].find("missing.fdb"), std::string::npos) << shown[0];
    EXPECT_EQ(shownWindow(), nullptr);
    delete owner;
}

TEST_F(PluginHost, AWrongPasswordOnAServerIsShownInPortuguese) {
    const char* port = std::getenv("PRAVEC_FB_TEST_PORT");
    const char* data = std::getenv("PRAVEC_FB_TEST_DATA");
    const char* credentials = std::getenv("PRAVEC_FB_TEST_CREDENTIALS");
    if (!port || !data || !credentials)
        GTEST_SKIP() << "No test server (scripts/test.sh starts one)";
    std::string user;
    std::ifstream in(credentials);
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 matches at the start of the line alone, and substr(5) drops the
        // "user=" prefix: "user=abc" gives "abc".
        if (line.rfind("user=", 0) == 0)
            user = line.substr(5);
    }
    auto* owner = new QObject;
    // The server's test user with a password that is not its own.
    const auto shown = callProc(std::string("127.0.0.1/") + port + ":" + data + "/pravec.fdb",
                                owner, 9, user, "not-the-password");
    // Exactly one box: the failure must not be reported twice.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("O servidor do banco de dados não aceitou o usuário e a senha."),
              std::string::npos)
        << shown[0];
    EXPECT_EQ(shownWindow(), nullptr);
    delete owner;
}

}  // namespace
