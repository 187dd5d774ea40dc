#pragma once
// Code points of UTF-8 text: edit boxes count their caret in characters, not bytes.

#include <string>
#include <string_view>

namespace pravec::toolkit {

std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

}  // namespace pravec::toolkit
