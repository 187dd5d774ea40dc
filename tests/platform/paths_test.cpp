/*
 * Checks which folders the program uses for its executable, configuration, log and lists.
 * redirectFolders replaces them with one root for the whole process and nullopt brings the real
 * ones back. The later tests work on the real folders and change the environment or put a file
 * beside the program, so they undo those changes before comparing results.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/temp_folder.h"

namespace pravec::platform {
namespace {

class PathsTest : public testing::Test {
  protected:
    // The redirect outlives a test, and TearDown runs even when an assertion ends the test early,
    // so the next test starts on the real folders.
    void TearDown() override { redirectFolders(std::nullopt); }
};

TEST_F(PathsTest, ExecutableFolderHoldsTheRunningProgram) {
    // Ties the test to its program's file name: renaming the test_platform target breaks this
    // line.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder(Folder::Executable) / "test_platform"));
}

TEST_F(PathsTest, RedirectPointsEveryFolderUnderTheRoot) {
    const test::TempFolder root;
    redirectFolders(root.path());
    EXPECT_EQ(folder(Folder::Executable), root.path());
    EXPECT_EQ(folder(Folder::Configuration), root.path());
    EXPECT_EQ(folder(Folder::Log), root.path());
    EXPECT_EQ(folder(Folder::Lists), root.path() / "ListaCalculo");

    redirectFolders(std::nullopt);
    EXPECT_NE(folder(Folder::Executable), root.path());
    EXPECT_EQ(folder(Folder::Lists).filename(), "ListaCalculo");
    EXPECT_NE(folder(Folder::Lists).parent_path(), root.path());
}

TEST_F(PathsTest, ListFolderIgnoresTheHomeVariable) {
    const std::filesystem::path before = folder(Folder::Lists);
    const char* home = getenv("HOME");
    // Copies the text because the pointer from getenv may become invalid once setenv changes the
    // variable.
    const std::optional<std::string> saved = home ? std::optional<std::string>(home) : std::nullopt;
    setenv("HOME", "/nonexistent-home", 1);
    const std::filesystem::path during = folder(Folder::Lists);
    if (saved) {
        setenv("HOME", saved->c_str(), 1);
    } else {
        unsetenv("HOME");
    }
    EXPECT_EQ(during, before);
    EXPECT_NE(during, std::filesystem::path("/nonexistent-home/ListaCalculo"));
}

// Where dbconfig.ini and ZEPHError.log are looked for: the folder PRAVEC_CONFIG_DIR names, else
// the program's folder when dbconfig.ini is there (a build tree), else the installed program's
// /etc/pravec, whose log goes to the user's state folder.
TEST_F(PathsTest, ConfigurationFolderFromTheVariableTheProgramsFolderOrTheSystem) {
    const test::TempFolder named;
    const std::filesystem::path exe = folder(Folder::Executable);
    const std::filesystem::path home = folder(Folder::Lists).parent_path();
    const std::filesystem::path userState = home / ".local" / "state" / "pravec";
    struct Case {
        const char* variable;  // nullptr: unset
        bool besideProgram;    // a dbconfig.ini in the program's folder
        std::filesystem::path configuration, log;
    };
    // The first row shows that the variable wins over a dbconfig.ini beside the program; the
    // second that an empty variable counts as unset.
    const Case cases[] = {
        {named.path().c_str(), true, named.path(), named.path()},
        {"", true, exe, exe},
        {nullptr, true, exe, exe},
        {nullptr, false, kSystemConfigurationFolder, userState},
    };
    const char* saved = getenv(kConfigurationVariable);
    // The loop unsets the variable after each case and does not restore an earlier value, so it
    // must not start with one.
    ASSERT_EQ(saved, nullptr) << "the test runs without " << kConfigurationVariable;
    const std::filesystem::path beside = exe / "dbconfig.ini";
    // The loop creates and removes this file; one that was already there would be overwritten and
    // deleted.
    ASSERT_FALSE(std::filesystem::exists(beside));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable ? c.variable : "(unset)") +
                     (c.besideProgram ? ", beside the program" : ""));
        if (c.variable)
            setenv(kConfigurationVariable, c.variable, 1);
        if (c.besideProgram)
            std::ofstream(beside) << "[DB]\n";
        // Both folders are taken while the variable and the file are still in place, as the
        // cleanup follows before the comparison.
        const std::filesystem::path configuration = folder(Folder::Configuration);
        const std::filesystem::path log = folder(Folder::Log);
        unsetenv(kConfigurationVariable);
        std::filesystem::remove(beside);
        EXPECT_EQ(configuration, c.configuration);
        EXPECT_EQ(log, c.log);
    }
    EXPECT_TRUE(std::filesystem::is_directory(userState));
}

}  // namespace
}  // namespace pravec::platform
