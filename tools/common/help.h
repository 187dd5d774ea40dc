#pragma once
// The help of a command-line program, written once: `--help` prints it as text, and the build
// writes the program's manual page from the same page (tools/manpages), so the two cannot drift.
// A new option is one line in its section's list.

#include <string>
#include <string_view>
#include <vector>

namespace pravec::tools {

// An option, a step or an exit status, and what it does: {"--folder PASTA", "uma instalação: ..."}.
struct HelpItem {
    std::string_view term;
    std::string_view text;
};

struct HelpSection {
    std::string_view title;  // "Opções", "Passos, feitos na ordem dada"
    std::vector<HelpItem> items;
};

struct HelpPage {
    std::string_view program;                   // "pravec-sheet"
    std::string_view summary;                   // the manual's one line after the name
    std::vector<std::string_view> synopsis;     // one way of calling it a line, without the name
    std::vector<std::string_view> description;  // paragraphs
    std::vector<HelpSection> sections;          // options, steps; --help and --version are
                                                // added to the first
    std::vector<HelpItem> exitStatus;           // {"0", "..."}, {"1", "..."}
    std::vector<HelpItem> environment;          // {"PRAVEC_CONFIG_DIR", "..."}
    std::vector<HelpItem> files;                // {"/etc/pravec/dbconfig.ini", "..."}
    std::vector<std::string_view> seeAlso;      // "pravec-batch(1)"
};

// `--help`: the synopsis, the description, the sections, the exit statuses, the environment
// and the files, wrapped at 79 columns. Every program also takes --help and --version.
std::string helpText(const HelpPage& page);
// The synopsis alone, after a refused argument: "uso: ..." and where the whole help is.
std::string usageText(const HelpPage& page);
// `--version`: "pravec-sheet (Pravec) 0.1", and the commit when built from a checkout.
std::string versionText(std::string_view program);
// The manual page in roff (man(7)), section 1, for `version` ("Pravec 0.1") of `date`.
std::string manPage(const HelpPage& page, std::string_view version, std::string_view date);

// The project's version ("0.1") and the commit it was built from ("" outside a checkout; a "+"
// after it when the checkout had changes), written by the build.
std::string_view projectVersion();
std::string_view buildCommit();

}  // namespace pravec::tools
