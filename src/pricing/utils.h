#pragma once
// Small routines of the engine that the footer, the product load and the save call.

#include <string>
#include <string_view>

namespace pravec::pricing {

// The commission percentage written with a product's prices, by the code's band and the words
// of the product's name and class (tyres and bicycles of a bicycle or kit class earn less, inner
// tubes least). Codes outside 0 … 9 999 998 earn none.
double CommissionPercent(int code, std::string_view name, std::string_view className);

// The margin of a price over a cost in percent: 100 − cost × 100 / price, rounded to 2 decimals
// with an exact half going to the even neighbour (3,00 over 160,00 is 98,125: 98,12), computed
// on the decimals of the two amounts (up to 4 each), not in binary. 0 when the price is 0.
double MarginPercent(double cost, double price);

// Every "." deleted; an empty text gives "0,00".
std::string RemoveDots(std::string_view text);

// A number the footer wrote ("1.234,5"), read back: points removed, comma decimals; any text that
// is no number gives 0.
double ParseGroupedNumber(std::string_view text);

// The text without the blanks at either end (the code label ends in one).
std::string TrimBlanks(std::string_view text);

// The decimal digits of a text ("1000123 " gives "1000123").
std::string DigitsOnly(std::string_view text);

}  // namespace pravec::pricing
