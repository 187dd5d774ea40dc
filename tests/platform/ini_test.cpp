/*
 * Runs IniFile, readIniValue and writeIniValue against real files in a temporary folder. The
 * lookup tests parse one shared sample and compare the values found, while the write tests compare
 * the whole file byte for byte, so a changed line end, blank or comment elsewhere fails them.
 * Changes made with setValue stay in memory until save; writeIniValue reaches the disk in one
 * call. The remaining tests cover how a save treats the file itself: its permissions, a symbolic
 * link, leftover files and errors.
 */
#include "platform/ini.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/temp_folder.h"

namespace pravec::platform {
namespace {

class IniTest : public testing::Test {
  protected:
    std::filesystem::path file(const std::string& name = "dbconfig.ini") const {
        return folder_.path() / name;
    }

    std::filesystem::path write(const std::string& content,
                                const std::string& name = "dbconfig.ini") const {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test reads it.
        std::ofstream(file(name), std::ios::binary) << content;
        return file(name);
    }

    std::string read(const std::string& name = "dbconfig.ini") const {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // A directory iterator promises no order, so a comparison with more than one expected name
    // would need the result sorted first.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // googletest builds a new fixture object for each test, so no test sees files left by another.
    test::TempFolder folder_;
};

// A dbconfig.ini as installations write it.
const std::string kConfig =
    "; databases of the stores\r\n"
    "orphan=before any section\r\n"
    "[DB]\r\n"
    "SUPORTE=srv:d:\\zeph\\dados\\zephsuporte.fdb\r\n"
    "  Vorta \t=  \tsrv:D:\\Zeph\\Dados\\zeph.fdb \t\r\n"
    "LUNDR\xC3\x81=srv:d:\\zeph\\lojas\\lundra\\dados\\zeph.fdb\r\n"
    "Ferno=first\r\n"
    "FERNO=second\r\n"
    "KARVEL=\r\n"
    "SOLMI=\"quoted\" ; not a comment\r\n"
    "ZELMAR=a=b\r\n"
    "\xC3\x97=times\r\n"
    "no equals sign\r\n"
    "# KARZEL=commented out\r\n"
    "\r\n"
    "[Other]\r\n"
    "VORTA=other section\r\n"
    "[db]\r\n"
    "OLVENA=repeated section\r\n";

struct Lookup {
    const char* name;
    const char* section;
    const char* key;
    const char* expected;  // "<default>" when the default comes back
};

class IniLookup : public IniTest, public testing::WithParamInterface<Lookup> {};

TEST_P(IniLookup, FindsValueOrDefault) {
    const IniFile ini(write(kConfig));
    const Lookup& c = GetParam();
    EXPECT_EQ(ini.value(c.section, c.key, "<default>"), c.expected);
    // A key with an empty value still exists: KARVEL expects "" and hasKey true, while a missing
    // key expects the default and hasKey false.
    EXPECT_EQ(ini.hasKey(c.section, c.key), std::string(c.expected) != "<default>");
}

// The letter cases guard the case folding. Á is C3 81 and á is C3 A1, 0x20 apart in the last byte.
// × (C3 97) and ÷ (C3 B7) are the same distance apart but are no case pair, so folding by that
// offset alone would find "times" under ÷.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniLookup,
    testing::Values(
        Lookup{"BackslashesKept", "DB", "SUPORTE", R"(srv:d:\zeph\dados\zephsuporte.fdb)"},
        Lookup{"SectionAndKeyIgnoreCase", "db", "suporte", R"(srv:d:\zeph\dados\zephsuporte.fdb)"},
        Lookup{"BlanksTrimmedCaseKept", "DB", "VORTA", R"(srv:D:\Zeph\Dados\zeph.fdb)"},
        Lookup{"AccentedCapitalMatchesSmall", "DB", "lundr\xC3\xA1",
               R"(srv:d:\zeph\lojas\lundra\dados\zeph.fdb)"},
        Lookup{"AccentNotIgnored", "DB", "LUNDRA", "<default>"},
        Lookup{"FirstOfRepeatedKeys", "DB", "ferno", "first"},
        Lookup{"EmptyValueIsNotDefault", "DB", "KARVEL", ""},
        Lookup{"QuotesAndSemicolonVerbatim", "DB", "SOLMI", "\"quoted\" ; not a comment"},
        Lookup{"SplitAtFirstEquals", "DB", "ZELMAR", "a=b"},
        Lookup{"MultiplicationSignIsNoLetter", "DB", "\xC3\xB7", "<default>"},
        Lookup{"MultiplicationSignItself", "DB", "\xC3\x97", "times"},
        Lookup{"LineWithoutEqualsIsNoKey", "DB", "no equals sign", "<default>"},
        Lookup{"CommentIsNoKey", "DB", "# KARZEL", "<default>"},
        Lookup{"RepeatedSectionIgnored", "DB", "OLVENA", "<default>"},
        Lookup{"KeyBeforeSectionsIgnored", "DB", "orphan", "<default>"},
        Lookup{"OtherSection", "OTHER", "vorta", "other section"},
        Lookup{"MissingKey", "DB", "ZMB-1", "<default>"},
        Lookup{"MissingSection", "LINHA", "Cabecalho", "<default>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ferno and FERNO count as one key, listed in the spelling that comes first. OLVENA is absent
// because it stands under the second [db], and lookups stop at the first section of a name.
TEST_F(IniTest, KeysInFileOrderOncePerName) {
    const IniFile ini(write(kConfig));
    EXPECT_EQ(ini.keys("db"),
              (std::vector<std::string>{"SUPORTE", "Vorta", "LUNDR\xC3\x81", "Ferno", "KARVEL",
                                        "SOLMI", "ZELMAR", "\xC3\x97"}));
    EXPECT_TRUE(ini.keys("missing").empty());
}

TEST_F(IniTest, MissingFileIsEmpty) {
    const IniFile ini(file());
    EXPECT_EQ(ini.value("DB", "VORTA", R"(srv:d:\zeph\dados\zeph.fdb)"),
              R"(srv:d:\zeph\dados\zeph.fdb)");
    EXPECT_EQ(readIniValue(file(), "DB", "VORTA", "x"), "x");
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// The mark is three bytes before the bracket. Taken as part of the line, it would hide the [DB]
// header and with it the key; a write has to put it back unchanged.
TEST_F(IniTest, ByteOrderMarkBeforeFirstSection) {
    write("\xEF\xBB\xBF[DB]\r\nVORTA=srv:d:\\a.fdb\r\n");
    EXPECT_EQ(readIniValue(file(), "DB", "VORTA"), R"(srv:d:\a.fdb)");
    writeIniValue(file(), "DB", "VORTA", R"(srv:d:\b.fdb)");
    EXPECT_EQ(read(), "\xEF\xBB\xBF[DB]\r\nVORTA=srv:d:\\b.fdb\r\n");
}

struct Write {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

class IniWrite : public IniTest, public testing::WithParamInterface<Write> {};

// Reads the value back after the byte comparison, so that the writer and the reader have to agree
// on where a value starts and ends.
TEST_P(IniWrite, ChangesOnlyTheLineWritten) {
    const Write& c = GetParam();
    write(c.before);
    writeIniValue(file(), c.section, c.key, c.value);
    EXPECT_EQ(read(), c.after);
    EXPECT_EQ(readIniValue(file(), c.section, c.key), c.value);
}

// A replacement keeps the text up to the value and drops the rest of the line: "  vorta =  old ;
// x" keeps its blanks and spelling but loses "; x", which belongs to the value. A new key goes
// after the last entry of its section, before the blank line and comment that lead to the next
// one. Added lines take the line end the file already uses; an empty file gets CR LF.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniWrite,
    testing::Values(
        Write{"ReplacesInPlaceKeepingSpelling",
              "; stores\r\n[DB]\r\n  vorta =  old ; x\r\nFERNO=f\r\n\r\n[Other]\r\nk=v\r\n", "DB",
              "VORTA", R"(srv:d:\zeph\dados\zeph.fdb)",
              "; stores\r\n[DB]\r\n  vorta =  srv:d:\\zeph\\dados\\zeph.fdb\r\nFERNO=f\r\n\r\n"
              "[Other]\r\nk=v\r\n"},
        Write{"ReplacesFirstOfRepeatedKeys", "[DB]\nA=1\nA=2\n", "db", "a", "3",
              "[DB]\nA=3\nA=2\n"},
        Write{"ReplacesEmptyValue", "[DB]\r\nKARVEL=\r\n", "DB", "KARVEL", "x",
              "[DB]\r\nKARVEL=x\r\n"},
        Write{"AppendsAfterLastEntryOfSection",
              "[DB]\r\nA=1\r\n\r\n; next section\r\n[Other]\r\nB=2\r\n", "db", "C", "3",
              "[DB]\r\nA=1\r\nC=3\r\n\r\n; next section\r\n[Other]\r\nB=2\r\n"},
        Write{"AppendsToSectionWithoutEntries", "[DB]\n[Other]\nB=2\n", "DB", "A", "1",
              "[DB]\nA=1\n[Other]\nB=2\n"},
        Write{"AppendsToLastSectionWithoutFinalLineEnd", "[DB]\r\nA=1", "DB", "B", "2",
              "[DB]\r\nA=1\r\nB=2\r\n"},
        Write{"AppendsNewSectionAfterBlankLine", "[DB]\nA=1\n", "LINHA", "Cabecalho", "2",
              "[DB]\nA=1\n\n[LINHA]\nCabecalho=2\n"},
        Write{"AppendsNewSectionAfterExistingBlankLine", "[DB]\r\nA=1\r\n\r\n", "ABA", "Aba", "1",
              "[DB]\r\nA=1\r\n\r\n[ABA]\r\nAba=1\r\n"},
        Write{"AccentedSectionMatchesIgnoringCase", "[LUNDR\xC3\x81]\nK=1\n", "lundr\xC3\xA1", "k",
              "2", "[LUNDR\xC3\x81]\nK=2\n"},
        Write{"UnaccentedSectionIsAnother", "[LUNDR\xC3\x81]\nK=1\n", "LUNDRA", "K", "2",
              "[LUNDR\xC3\x81]\nK=1\n\n[LUNDRA]\nK=2\n"},
        Write{"EmptyFileGetsCrLf", "", "DB", "VORTA", "v", "[DB]\r\nVORTA=v\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniTest, CreatesMissingFileWithCrLf) {
    writeIniValue(file("config_columns.ini"), "COLUNA", "Codigo", "A");
    // The second write has to find the section the first one created, or the file would end up
    // with two [COLUNA] headers.
    writeIniValue(file("config_columns.ini"), "COLUNA", "Empresa", "B");
    EXPECT_EQ(read("config_columns.ini"), "[COLUNA]\r\nCodigo=A\r\nEmpresa=B\r\n");
}

TEST_F(IniTest, SeveralChangesInOneSave) {
    write("[DB]\nA=1\n");
    IniFile ini(file());
    ini.setValue("DB", "A", "2");
    ini.setValue("DB", "B", "3");
    ini.setValue("NEW", "C", "4");
    EXPECT_EQ(ini.value("db", "b"), "3");
    // The file still has its old content here, although value already returns the new one:
    // setValue changes the object alone.
    EXPECT_EQ(read(), "[DB]\nA=1\n");
    ini.save();
    EXPECT_EQ(read(), "[DB]\nA=2\nB=3\n\n[NEW]\nC=4\n");
}

TEST_F(IniTest, SaveLeavesNoTemporaryFileAndKeepsPermissions) {
    write("[DB]\nA=1\n");
    // 0640 differs from the mode a new file gets under the common umask 022, which is 0644, so a
    // save that replaced the file without carrying its mode over would show.
    ASSERT_EQ(chmod(file().c_str(), 0640), 0);
    writeIniValue(file(), "DB", "A", "2");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"dbconfig.ini"});
    struct stat st {};
    ASSERT_EQ(stat(file().c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Renaming a new file onto the link's own path would replace the link with a regular file and
// leave real.ini at its old content.
TEST_F(IniTest, SaveThroughSymbolicLinkKeepsTheLink) {
    write("[DB]\nA=1\n", "real.ini");
    std::filesystem::create_symlink(file("real.ini"), file());
    writeIniValue(file(), "DB", "A", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(read("real.ini"), "[DB]\nA=2\n");
}

TEST_F(IniTest, SaveErrorNamesThePath) {
    const std::filesystem::path path = folder_.path() / "missing-folder" / "dbconfig.ini";
    try {
        writeIniValue(path, "DB", "A", "1");
        // FAIL returns from the test, so a write that throws nothing cannot pass unnoticed.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
}

TEST_F(IniTest, UnreadableFileIsAnError) {
    // A folder of that name exists but cannot be read as a file. Unlike a missing file, which
    // counts as empty, this has to be reported: treating it as empty would hide the settings
    // problem.
    std::filesystem::create_directory(file());
    EXPECT_THROW(IniFile{file()}, Error);
}

TEST_F(IniTest, RefusesNamesAndValuesTheFileCannotHold) {
    IniFile ini(file());
    // These names would not survive being written and read back. Key "A=B" with value "v" would
    // give the line "A=B=v", which splits at the first equals sign into key "A" and value "B=v"; a
    // key starting with ; or # would turn its line into a comment.
    const std::vector<std::pair<std::string, std::string>> badNames = {
        {"", "K"},    {"D]B", "K"}, {"DB\n", "K"}, {" DB", "K"},  {"DB", ""},  {"DB", "A=B"},
        {"DB", "[K"}, {"DB", ";K"}, {"DB", "#K"},  {"DB", "K\r"}, {"DB", "K "}};
    for (const auto& [section, key] : badNames) {
        EXPECT_THROW(ini.setValue(section, key, "v"), Error) << section << " / " << key;
    }
    EXPECT_THROW(ini.setValue("DB", "K", "line\r\nbreak"), Error);
    ini.save();
    // The refused calls must leave nothing behind in the object. read also returns "" for a
    // missing file, so this holds whether or not save creates one.
    EXPECT_EQ(read(), "");
}

}  // namespace
}  // namespace pravec::platform
