/*
 * Checks the two renderings of a HelpPage: helpText() for the terminal and manPage() for roff. The
 * layout limits are tested on the real pages from AllHelpPages(), while exact output is compared
 * on one made-up page, so that changing the program's help does not break those tests.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/common/help_pages.h"

namespace pravec::tools {
namespace {

// Counts characters by leaving out UTF-8 continuation bytes, those of the form 10xxxxxx: "Opções"
// is 8 bytes but 6 columns.
std::size_t columns(const std::string& line) {
    std::size_t n = 0;
    for (const char c : line)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// A page whose texts a naive writer would spoil: a long term, a text that roff would take for a
// request, a backslash, accented headings.
const HelpPage& fixture() {
    static const HelpPage page{
        .program = "pravec-teste",
        .summary = "um teste",
        .synopsis = {"--folder PASTA"},
        .description = {".ini e \\\\servidor\\dados são textos"},
        .sections = {{"Opções de importação",
                      {{"--spreadsheet-muito-longa PLANILHA", "texto longo"},
                       {"--folder PASTA", "a pasta"}}}},
        .exitStatus = {{"0", "tudo certo"}, {"130, 143", "interrompido"}},
        .environment = {},
        .files = {},
        .seeAlso = {"pravec-sheet(1)", "zeph-host(1)"},
    };
    return page;
}

TEST(Help, TextFitsEightyColumnsAndListsEveryItemWithHelpAndVersion) {
    for (const HelpPage* page : AllHelpPages()) {
        SCOPED_TRACE(std::string(page->program));
        const std::string text = helpText(*page);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(columns(line), 79u) << line;
        // The two spaces tie the match to the start of an item, so a mention of the term inside a
        // sentence is less likely to pass.
        for (const HelpSection& section : page->sections)
            for (const HelpItem& item : section.items)
                EXPECT_NE(text.find("  " + std::string(item.term)), std::string::npos) << item.term;
        EXPECT_NE(text.find("  --help "), std::string::npos);
        EXPECT_NE(text.find("  --version "), std::string::npos);
        EXPECT_NE(text.find("\nEstado de saída:\n  0 "), std::string::npos);
    }
}

TEST(Help, ALongTermTakesItsOwnLine) {
    const std::string text = helpText(fixture());
    // Texts start at column 24. This term with its indent takes 36 columns, so its text moves to
    // the next line; "  --folder PASTA" takes 16 and is padded with 8 spaces.
    EXPECT_NE(
        text.find("  --spreadsheet-muito-longa PLANILHA\n                        texto longo"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("  --folder PASTA        a pasta\n"), std::string::npos) << text;
}

TEST(Help, ManPageEscapesRoffAndNamesItsSections) {
    const std::string man = manPage(fixture(), "Pravec 0.1", "2026-01-02");
    // roff may print a bare "-" as a typographic hyphen; "\-" keeps it a minus sign that can be
    // copied into a shell.
    EXPECT_NE(man.find(".TH PRAVEC\\-TESTE 1 \"2026\\-01\\-02\" \"Pravec 0.1\""), std::string::npos)
        << man;
    // A line that starts with a dot is text, not a request; backslashes are printed.
    EXPECT_NE(man.find("\n\\&.ini e \\e\\eservidor\\edados"), std::string::npos) << man;
    // Headings are put in capitals, accented letters included, and in a term the option is bold
    // and its argument italic.
    EXPECT_NE(
        man.find(".SH \"OPÇÕES DE IMPORTAÇÃO\"\n.TP\n\\fB\\-\\-spreadsheet\\-muito\\-longa\\fR "
                 "\\fIPLANILHA\\fR\n"),
        std::string::npos)
        << man;
    // The two codes of "130, 143" are set in bold one by one.
    EXPECT_NE(man.find(".SH \"ESTADO DE SAÍDA\"\n.TP\n\\fB0\\fR\ntudo certo\n.TP\n"
                       "\\fB130,\\fR \\fB143\\fR\n"),
              std::string::npos)
        << man;
    EXPECT_NE(man.find(".BR pravec\\-sheet (1),\n.BR zeph\\-host (1)\n"), std::string::npos) << man;
}

}  // namespace
}  // namespace pravec::tools
