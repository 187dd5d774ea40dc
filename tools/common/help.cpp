/*
 * Renders one HelpPage either as terminal text or as a roff manual page. The text side goes
 * through wrap, which counts columns rather than bytes, and helpText starts from what usageText
 * returns. The roff side passes the page's strings through an escaping step and leaves line
 * breaking to the formatter. Both full renderings take their sections from allSections, so the
 * added options and the closing sections come out the same in each.
 */
#include "tools/common/help.h"

#include <cstddef>

namespace pravec::tools {

namespace {

constexpr std::size_t kWidth = 79;
constexpr std::size_t kTermIndent = 2;
constexpr std::size_t kTextColumn = 24;

const HelpItem kHelp{"--help", "mostra esta ajuda e termina"};
const HelpItem kVersion{"--version", "mostra a versão do programa e termina"};

// Characters, not bytes: the continuation bytes of UTF-8 take no column.
std::size_t columns(std::string_view text) {
    // A byte of the form 10xxxxxx fails the test and adds nothing: "ç" is C3 A7 in UTF-8, so it
    // counts one column, not two.
    std::size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// `text` wrapped into lines of at most kWidth columns, each but the first starting at `indent`
// (the first continues a line already `column` wide).
std::string wrap(std::string_view text, std::size_t indent, std::size_t column) {
    std::string out;
    std::size_t at = column;
    bool lineStart = true;
    // Greedy filling, one word at a time. Runs of spaces give empty words, which are skipped, so
    // they collapse into one space. A word wider than the line is kept whole on a line of its own.
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        if (word.empty())
            continue;
        // The 1 is the space before the word: from column 74 a word of 4 ends at 79 and fits, one
        // of 5 starts a new line.
        if (!lineStart && at + 1 + columns(word) > kWidth) {
            out += '\n' + std::string(indent, ' ');
            at = indent;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++at;
        }
        out += word;
        at += columns(word);
        lineStart = false;
    }
    return out;
}

void appendItems(std::string& out, const std::vector<HelpItem>& items) {
    for (const HelpItem& item : items) {
        std::string line = std::string(kTermIndent, ' ') + std::string(item.term);
        const std::size_t used = kTermIndent + columns(item.term);
        // At least two spaces must separate term and text. A term of 20 columns uses 22 and is
        // padded to 24; one of 21 stands alone and its text starts on the next line.
        if (used + 2 > kTextColumn) {
            out += line + '\n';
            line = std::string(kTextColumn, ' ');
        } else {
            line += std::string(kTextColumn - used, ' ');
        }
        out += line + wrap(item.text, kTextColumn, kTextColumn) + '\n';
    }
}

// The page's sections with --help and --version in the first, then those of the exit statuses,
// the environment and the files that the page has.
std::vector<HelpSection> allSections(const HelpPage& page) {
    // Works on a copy, so the page is not changed. A page without sections gets an empty one
    // first, because front() below needs an element.
    std::vector<HelpSection> sections = page.sections;
    if (sections.empty())
        sections.push_back({"Opções", {}});
    sections.front().items.push_back(kHelp);
    sections.front().items.push_back(kVersion);
    const HelpSection tail[] = {
        {"Estado de saída", page.exitStatus},
        {"Ambiente", page.environment},
        {"Arquivos", page.files},
    };
    for (const HelpSection& section : tail)
        if (!section.items.empty())
            sections.push_back(section);
    return sections;
}

// roff text: backslashes and hyphens escaped, no line taken for a request.
std::string roff(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // A line that starts with a dot or an apostrophe is a roff request; the zero-width \& in front
    // makes it text. Only the start of the string is tested, so a text is expected to be a single
    // line.
    if (!out.empty() && (out.front() == '.' || out.front() == '\''))
        out.insert(0, "\\&");
    return out;
}

// Upper case for a section heading; the accented letters of Latin-1 (à to þ but ÷) as well.
std::string upper(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // In UTF-8 these letters share the lead byte C3, and the case differs by 0x20 in the
            // second: "ç" C3 A7 becomes "Ç" C3 87. B7 is the division sign and stays.
            const auto next = static_cast<unsigned char>(out[i + 1]);
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7)
                out[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        }
    }
    return out;
}

// An option's term in bold and its placeholders in italics: "\fB\-\-folder\fR \fIPASTA\fR";
// numbers (exit statuses) in bold.
std::string roffTerm(std::string_view term) {
    std::string out;
    while (!term.empty()) {
        const std::size_t space = term.find(' ');
        const std::string_view word = term.substr(0, space);
        term = space == std::string_view::npos ? std::string_view() : term.substr(space + 1);
        const bool bold = out.empty() || (word.front() >= '0' && word.front() <= '9');
        if (!out.empty())
            out += ' ';
        out += (bold ? "\\fB" : "\\fI") + roff(word) + "\\fR";
    }
    return out;
}

void appendRoffItems(std::string& out, const std::vector<HelpItem>& items) {
    for (const HelpItem& item : items)
        out += ".TP\n" + roffTerm(item.term) + '\n' + roff(item.text) + '\n';
}

}  // namespace

std::string usageText(const HelpPage& page) {
    std::string out;
    const std::string program(page.program);
    for (std::size_t i = 0; i < page.synopsis.size(); ++i) {
        // Both leads are five columns wide, so the program names line up. For pravec-sheet the
        // arguments start at column 18 and continuation lines are indented by 20.
        const std::string lead = (i == 0 ? "uso: " : " ou: ") + program + ' ';
        out += lead + wrap(page.synopsis[i], columns(lead) + 2, columns(lead)) + '\n';
    }
    return out + "Veja " + program + " --help.\n";
}

std::string helpText(const HelpPage& page) {
    std::string out = usageText(page);
    // Cuts the closing hint that usageText has just added, since the whole help follows. The word
    // searched for must match the one written there: without it rfind gives npos and erase throws
    // std::out_of_range.
    out.erase(out.rfind("Veja "));
    for (const std::string_view paragraph : page.description)
        out += '\n' + wrap(paragraph, 0, 0) + '\n';
    for (const HelpSection& section : allSections(page)) {
        out += '\n' + std::string(section.title) + ":\n";
        appendItems(out, section.items);
    }
    return out;
}

std::string versionText(std::string_view program) {
    std::string out = std::string(program) + " (Pravec) " + std::string(projectVersion()) + '\n';
    if (!buildCommit().empty())
        out += "commit " + std::string(buildCommit()) + '\n';
    return out;
}

std::string manPage(const HelpPage& page, std::string_view version, std::string_view date) {
    const std::string program(page.program);
    std::string out = ".\\\" Escrita pela compilação a partir da ajuda (--help) do programa.\n";
    out += ".TH " + upper(roff(program)) + " 1 \"" + roff(date) + "\" \"" + roff(version) +
           "\" \"Comandos do Pravec\"\n";
    // Portuguese text: no English hyphenation, no stretched lines.
    out += ".nh\n.ad l\n";
    out += ".SH NOME\n" + roff(program) + " \\- " + roff(page.summary) + '\n';
    out += ".SH SINOPSE\n";
    // The .br goes between calls, not before the first, so that each form starts its own output
    // line instead of being filled into the previous one.
    for (std::size_t i = 0; i < page.synopsis.size(); ++i)
        out += (i ? ".br\n" : "") + (".B " + roff(program) + '\n') + roff(page.synopsis[i]) + '\n';
    out += ".SH DESCRIÇÃO\n";
    for (std::size_t i = 0; i < page.description.size(); ++i)
        out += (i ? ".PP\n" : "") + roff(page.description[i]) + '\n';
    for (const HelpSection& section : allSections(page)) {
        out += ".SH \"" + upper(roff(section.title)) + "\"\n";
        appendRoffItems(out, section.items);
    }
    if (!page.seeAlso.empty()) {
        out += ".SH \"VEJA TAMBÉM\"\n";
        for (std::size_t i = 0; i < page.seeAlso.size(); ++i) {
            const std::string_view ref = page.seeAlso[i];
            // .BR alternates bold and roman without a space between: "pravec-batch(1)" is split
            // into a bold name and a roman "(1)", and a comma follows all but the last.
            const std::size_t paren = ref.find('(');
            out += ".BR " + roff(ref.substr(0, paren)) + ' ' +
                   std::string(paren == std::string_view::npos ? "" : ref.substr(paren)) +
                   (i + 1 < page.seeAlso.size() ? "," : "") + '\n';
        }
    }
    return out;
}

}  // namespace pravec::tools
