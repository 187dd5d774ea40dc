/*
 * Turns a typed character into the code its key-down event carries, so that key handlers can
 * compare against one set of codes.
 */
#include "toolkit/keys.h"

namespace pravec::toolkit {

int keyForChar(char32_t ch) {
    if (ch >= U'0' && ch <= U'9')
        return int(ch);
    if (ch >= U'A' && ch <= U'Z')
        return int(ch);
    // Both cases of a letter share one key: 'q' gives 81, the code of 'Q'.
    if (ch >= U'a' && ch <= U'z')
        return int(ch - U'a' + U'A');
    switch (ch) {
        case chars::Backspace:
            return keys::Backspace;
        case chars::Enter:
            return keys::Enter;
        case chars::Escape:
            return keys::Escape;
        case U' ':
            return keys::Space;
        case U',':
            return keys::Comma;
        case U'-':
            return keys::Minus;
        case U'.':
            return keys::Period;
        default:
            return keys::Other;
    }
}

}  // namespace pravec::toolkit
