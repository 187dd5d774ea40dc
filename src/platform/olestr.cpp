/*
 * Builds each string as a single malloc block and hands out a pointer past its prefix. Reading the
 * length and freeing both step back through blockOf to the start of that block, so they work only
 * on pointers that OleStrAlloc laid out. UTF-8 input is converted first and then goes through the
 * same allocation.
 */
#include "platform/olestr.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "platform/unicode.h"

namespace {

constexpr std::size_t kPrefixBytes = sizeof(uint32_t);

char* blockOf(const char16_t* s) {
    return reinterpret_cast<char*>(const_cast<char16_t*>(s)) - kPrefixBytes;
}

}  // namespace

extern "C" {

char16_t* OleStrAlloc(const char16_t* units, uint32_t count) {
    // At most 2,147,483,647 units pass, whose 4,294,967,294 bytes still fit the prefix, so the
    // product below cannot wrap.
    if (count > std::numeric_limits<uint32_t>::max() / sizeof(char16_t)) {
        return nullptr;
    }
    const uint32_t bytes = count * sizeof(char16_t);
    auto* block = static_cast<char*>(std::malloc(kPrefixBytes + bytes + sizeof(char16_t)));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &bytes, kPrefixBytes);
    auto* s = reinterpret_cast<char16_t*>(block + kPrefixBytes);
    if (units != nullptr) {
        std::memcpy(s, units, bytes);
    } else {
        std::memset(s, 0, bytes);
    }
    s[count] = u'\0';
    return s;
}

void OleStrFree(char16_t* s) {
    if (s != nullptr) {
        std::free(blockOf(s));
    }
}

uint32_t OleStrLen(const char16_t* s) {
    if (s == nullptr) {
        return 0;
    }
    uint32_t bytes = 0;
    // The stored length is used instead of a search for the zero unit, so zero units inside the
    // text count too.
    std::memcpy(&bytes, blockOf(s), kPrefixBytes);
    return bytes / sizeof(char16_t);
}

char16_t* OleStrFromUtf8(const char* utf8, size_t bytes) {
    try {
        const std::u16string units =
            utf8 == nullptr ? std::u16string() : pravec::platform::utf8ToUtf16({utf8, bytes});
        if (units.size() > std::numeric_limits<uint32_t>::max()) {
            return nullptr;
        }
        return OleStrAlloc(units.data(), static_cast<uint32_t>(units.size()));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // extern "C"
