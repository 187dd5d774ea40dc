#pragma once
// Conversion between UTF-8 (host strings, files, the database) and UTF-16 (OLE strings).
//
// Both directions cover all of Unicode, including characters outside the Basic Multilingual
// Plane (surrogate pairs in UTF-16). Ill-formed input is never rejected: each maximal ill-formed
// subsequence of UTF-8 (overlong forms, encoded surrogates, values above U+10FFFF, truncated or
// stray bytes) and each unpaired UTF-16 surrogate becomes one U+FFFD REPLACEMENT CHARACTER.

#include <string>
#include <string_view>

namespace pravec::platform {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace pravec::platform
