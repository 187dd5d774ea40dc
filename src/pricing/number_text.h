#pragma once
// Numbers as the program shows and reads them, in the Brazilian notation: a decimal comma and
// thousands points ("1.234,50").
//
// Cost: formatting and reading take no allocation beyond the text made. An edit box that the
// program writes a number into keeps the number (showNumberIn): its text is made only when
// something reads it, and reading the number back parses nothing.

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/control.h"

namespace pravec::pricing {

// Formats `value` rounded to `decimals` (half away from zero), grouped when asked.
std::string formatNumber(double value, int decimals, bool grouped);

// The value that formatNumber's text of `value` reads back as (readNumber of it, bit for bit),
// when its text has at most 15 digits: then formatNumber writes the same text of the result as
// of `value`. None for a longer one (a value beyond 10^15 in units of its last decimal).
// Cost: a multiplication and a rounding; formatting and reading the text only at a tie.
std::optional<double> roundedNumber(double value, int decimals);

// Reads a field's text: thousands points removed, a trailing separator ignored, an empty text or
// a lone "-" reads as 0. A text that is no number (letters, two separators, an exponent) reads as
// nothing.
std::optional<double> readNumber(std::string_view text);
// As readNumber, with 0 for a text that is no number.
double parseNumber(std::string_view text);

// Shows `value` in an edit box as formatNumber writes it, keeping the number (see
// toolkit::Control::setNumber): the text is written when it is first read.
void showNumberIn(toolkit::Control& box, double value, int decimals, bool grouped);
// What an edit box shows as a number: the number showNumberIn set while no other text has
// replaced its text, else its text read (0 for a text that is no number).
double numberIn(const toolkit::Control& box);

}  // namespace pravec::pricing
