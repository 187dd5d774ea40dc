#pragma once
// Numbers as the program shows and reads them, in the Brazilian notation: a decimal comma and
// thousands points ("1.234,50").
//
// Cost: formatting and reading take no allocation beyond the text made; a field's value set by
// the program is kept beside its text (showNumber), so that reading it back parses nothing.

#include <optional>
#include <string>
#include <string_view>

namespace pravec::pricing {

// Formats `value` rounded to `decimals` (half away from zero), grouped when asked.
std::string formatNumber(double value, int decimals, bool grouped);

// A number as formatNumber writes it, with the value that its text reads back as (the
// readNumber of the text, exactly), made at once.
struct ShownNumber {
    std::string text;
    double value = 0;
};
ShownNumber showNumber(double value, int decimals, bool grouped);

// Reads a field's text: thousands points removed, a trailing separator ignored, an empty text or
// a lone "-" reads as 0. A text that is no number (letters, two separators, an exponent) reads as
// nothing.
std::optional<double> readNumber(std::string_view text);
// As readNumber, with 0 for a text that is no number.
double parseNumber(std::string_view text);

}  // namespace pravec::pricing
