/*
 * Turns spreadsheet cells into values the batch loading can compare and calculate with. Texts are
 * trimmed and upper-cased for comparison, and price texts are parsed strictly, so that a doubtful
 * notation raises a ConvertError instead of giving a wrong price. Blanks here are spaces and tabs.
 */
#include "batch/cell_reader.h"

#include <charconv>
#include <cmath>

#include "platform/error.h"
#include "toolkit/utf8.h"

namespace pravec::batch {
namespace {

[[noreturn]] void notANumberText(const std::string& text) {
    throw ConvertError("'" + text + "' não é um valor numérico válido");
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string UpperTrimmed(const std::string& text) {
    // Upper case, accented letters included.
    std::u32string chars = toolkit::decodeUtf8(trimmed(text));
    for (char32_t& c : chars) {
        // In both ranges the capital lies 0x20 below the small letter: 0xE1 (á) becomes 0xC1 (Á).
        // 0xF7 is the division sign, which has no capital and must stay as it is.
        if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c -= 0x20;
    }
    return toolkit::encodeUtf8(chars);
}

void RecusarErro(const workbook::CellValue& v, const std::string& column) {
    if (v.kind == workbook::CellValue::Kind::Error) {
        throw ConvertError("a célula da coluna " + column + " tem o erro " + v.text +
                           ": a fórmula dela não pôde ser calculada");
    }
}

bool CelulaVazia(const workbook::CellValue& v) {
    switch (v.kind) {
        case workbook::CellValue::Kind::Error:
            return false;
        case workbook::CellValue::Kind::Number:
            return v.number == 0;
        case workbook::CellValue::Kind::Text:
            // Only a text of length zero counts as empty; a text "0" or one of blanks does not,
            // although the number 0 does.
            return v.text.empty();
        case workbook::CellValue::Kind::Empty:
            break;
    }
    return true;
}

double CellNumber(const workbook::CellValue& v) {
    switch (v.kind) {
        case workbook::CellValue::Kind::Number:
            return v.number;
        case workbook::CellValue::Kind::Empty:
            return 0;
        case workbook::CellValue::Kind::Error:
            throw ConvertError("o valor é o erro " + v.text + " de uma fórmula");
        case workbook::CellValue::Kind::Text:
            break;
    }
    const std::string& text = v.text;
    const auto notANumber = [&] { notANumberText(text); };
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        notANumber();
    // The check above has thrown for a text of blanks, so t has at least one character and t[0]
    // can be read.
    const std::string_view t(text.data() + first, text.find_last_not_of(" \t") + 1 - first);

    // The digits without their thousands points, with a decimal point for from_chars.
    std::string plain;
    std::size_t i = 0;
    if (t[0] == '-') {
        plain += '-';
        ++i;
    }
    int group = 0;        // digits since the start or the last thousands point
    bool points = false;  // thousands points were written
    for (; i < t.size() && t[i] != ','; ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            plain += t[i];
            // The first group may have one to three digits, each later one exactly three.
            // "1.234,5" passes its point with group 1, counts 2, 3 and 4, and stops at the comma
            // with "1234" in plain.
            ++group;
        } else if (t[i] == '.' && group > 0 && (points ? group == 3 : group <= 3)) {
            points = true;
            group = 0;
        } else {
            notANumber();
        }
    }
    // The last group has no point after it to check it, so it is checked here: "12.50" ends with
    // group 2 after a point and is refused. This also refuses "-" and ",5", which have no whole
    // digits.
    if (group == 0 || (points && group != 3))
        notANumber();
    if (i < t.size()) {
        plain += '.';
        const std::size_t decimals = ++i;
        for (; i < t.size(); ++i) {
            if (t[i] < '0' || t[i] > '9')
                notANumber();
            plain += t[i];
        }
        // A comma needs at least one digit after it, so "12," is refused.
        if (i == decimals)
            notANumber();
    }
    double number = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), number,
                                              std::chars_format::fixed);
    // The syntax is already checked, so this mainly catches a number too large for a double.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(number))
        notANumber();
    return number;
}

}  // namespace pravec::batch
