#pragma once
// Code points of UTF-8 text: edit boxes count their caret in characters, not bytes.

#include <string>
#include <string_view>

namespace pravec::toolkit {

std::u32string decodeUtf8(std::string_view text);
// The number of characters, as decodeUtf8 counts them, without decoding.
std::size_t utf8Length(std::string_view text);
std::string encodeUtf8(std::u32string_view text);
// The capital of an ASCII or Latin-1 small letter ('a' gives 'A', 'ç' gives 'Ç'); any other
// character as it is.
char32_t toUpper(char32_t ch);

}  // namespace pravec::toolkit
