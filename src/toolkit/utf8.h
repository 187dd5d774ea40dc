#pragma once
// Code points of UTF-8 text: edit boxes count their caret in characters, not bytes.

#include <string>
#include <string_view>

namespace pravec::toolkit {

std::u32string decodeUtf8(std::string_view text);
// The number of characters, as decodeUtf8 counts them, without decoding.
std::size_t utf8Length(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

}  // namespace pravec::toolkit
