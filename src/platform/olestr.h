#pragma once
// OLE strings: the wide strings in which the plug-in returns text to the host (the BSTR of the
// host's original platform). libolestr allocates and frees them for both sides, so that a string
// allocated by one is freed by the other with the same allocator.
//
// Layout: a 32-bit length in bytes, then the UTF-16 units, then one zero unit. A string is handed
// around as a pointer to its first unit; the length lies just before it. A null pointer is a valid
// empty string wherever a string is read.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

#define PRAVEC_OLESTR_API __attribute__((visibility("default")))

// A new string of `count` units copied from `units`; zero units when `units` is null. Null when
// memory runs out or the length does not fit the 32-bit byte count.
PRAVEC_OLESTR_API char16_t* OleStrAlloc(const char16_t* units, uint32_t count);
// Frees a string from OleStrAlloc or OleStrFromUtf8; null is ignored.
PRAVEC_OLESTR_API void OleStrFree(char16_t* s);
// The number of UTF-16 units (not characters), 0 for null.
PRAVEC_OLESTR_API uint32_t OleStrLen(const char16_t* s);
// A new string converted from `bytes` bytes of UTF-8 (null is the empty text); ill-formed
// sequences become U+FFFD. Null when memory runs out.
PRAVEC_OLESTR_API char16_t* OleStrFromUtf8(const char* utf8, size_t bytes);

#ifdef __cplusplus
}  // extern "C"

#include <string>

#include "platform/unicode.h"

namespace pravec::platform {

// The text of an OLE string as UTF-8; null gives the empty string.
inline std::string oleStrToUtf8(const char16_t* s) {
    return utf16ToUtf8(std::u16string_view(s, OleStrLen(s)));
}

}  // namespace pravec::platform
#endif
