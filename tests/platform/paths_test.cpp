#include "platform/paths.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/temp_folder.h"

namespace pravec::platform {
namespace {

class PathsTest : public testing::Test {
  protected:
    void TearDown() override { redirectFolders(std::nullopt); }
};

TEST_F(PathsTest, ExecutableFolderHoldsTheRunningProgram) {
    EXPECT_TRUE(std::filesystem::is_regular_file(folder(Folder::Executable) / "test_platform"));
}

TEST_F(PathsTest, RedirectPointsBothFoldersUnderTheRoot) {
    const test::TempFolder root;
    redirectFolders(root.path());
    EXPECT_EQ(folder(Folder::Executable), root.path());
    EXPECT_EQ(folder(Folder::Lists), root.path() / "ListaCalculo");

    redirectFolders(std::nullopt);
    EXPECT_NE(folder(Folder::Executable), root.path());
    EXPECT_EQ(folder(Folder::Lists).filename(), "ListaCalculo");
    EXPECT_NE(folder(Folder::Lists).parent_path(), root.path());
}

TEST_F(PathsTest, ListFolderIgnoresTheHomeVariable) {
    const std::filesystem::path before = folder(Folder::Lists);
    const char* home = getenv("HOME");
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

}  // namespace
}  // namespace pravec::platform
