/*
 * Converts between UTF-8 bytes and code points, so that callers can count, cut and replace whole
 * characters and encode the result again. Malformed bytes do not stop the decoding: they become
 * U+FFFD, so such text does not come back byte for byte.
 */
#include "toolkit/utf8.h"

namespace pravec::toolkit {

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80             ? 0
                          : (lead & 0xE0) == 0xC0 ? 1
                          : (lead & 0xF0) == 0xE0 ? 2
                          : (lead & 0xF8) == 0xF0 ? 3
                                                  : -1;
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        // The mask drops the length marks of the lead byte: 'ç' (C3 A7) keeps 3 from its lead, and
        // 3 << 6 | 0x27 gives 0xE7.
        char32_t cp = ok ? char32_t(lead & (0x7F >> extra)) : 0;
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (ok) {
            out.push_back(cp);
            i += extra + 1;
        } else {
            out.push_back(U'\uFFFD');
            // Skips a single byte, so a good character right after a broken sequence is still
            // read.
            ++i;
        }
    }
    return out;
}

std::size_t utf8Length(std::string_view text) {
    // Plain ASCII, the common case of the sheet's numbers, is one character a byte.
    bool ascii = true;
    for (char c : text)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    return ascii ? text.size() : decodeUtf8(text).size();
}

std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// One character gives exactly one, which paste() relies on when it sets the caret from the length.
// 'ÿ' (0xFF) stays as it is, its capital being outside Latin-1.
char32_t toUpper(char32_t ch) {
    if (ch >= U'a' && ch <= U'z')
        return ch - (U'a' - U'A');
    // à … þ, without ÷ (no letter).
    if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7)
        return ch - 0x20;
    return ch;
}

}  // namespace pravec::toolkit
