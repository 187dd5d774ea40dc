#pragma once
// Key codes of the key-down event. They follow the virtual key numbering the forms were written
// for: a letter or digit key is its upper-case ASCII code, the others are named here.

#include <cstdint>

namespace pravec::toolkit {

namespace keys {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Delete = 46;
inline constexpr int F1 = 112;
inline constexpr int F5 = 116;
inline constexpr int F6 = 117;
inline constexpr int F8 = 119;
inline constexpr int F9 = 120;
inline constexpr int F12 = 123;
inline constexpr int Comma = 188;
inline constexpr int Minus = 189;
inline constexpr int Period = 190;
// Any other key that types a character.
inline constexpr int Other = 255;
}  // namespace keys

// Characters of the key-press event that are not printable.
namespace chars {
inline constexpr char32_t Backspace = U'\b';
inline constexpr char32_t Enter = U'\r';
inline constexpr char32_t Escape = U'\x1b';
}  // namespace chars

enum class Shift : std::uint8_t { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };
inline constexpr Shift operator|(Shift a, Shift b) {
    return Shift(std::uint8_t(a) | std::uint8_t(b));
}
inline constexpr bool has(Shift set, Shift flag) {
    return (std::uint8_t(set) & std::uint8_t(flag)) != 0;
}

// The key code a typed character comes with (keys::Other when it has none of its own).
int keyForChar(char32_t ch);

}  // namespace pravec::toolkit
