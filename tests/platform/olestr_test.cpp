/*
 * Checks the conversions between UTF-8 and UTF-16 first, then the OleStr functions that build on
 * such text. An OleStr is a pointer to UTF-16 units with a four-byte length in front, counted in
 * bytes, and a zero unit behind. The tests free each string they allocate with OleStrFree. Lengths
 * are passed or stored explicitly, so zeros inside the text are kept.
 */
#include "platform/olestr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/unicode.h"

namespace pravec::platform {
namespace {

struct RoundTrip {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class UnicodeRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(UnicodeRoundTrip, ConvertsBothWays) {
    const RoundTrip& c = GetParam();
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
}

// The last rows sit on the edges of the encoding: U+D7FF and U+E000 enclose the surrogate range,
// U+FFFF is passed with U+1F600, which needs the two units D83D DE00, and U+10FFFF is the highest
// code point.
INSTANTIATE_TEST_SUITE_P(
    WellFormedText, UnicodeRoundTrip,
    testing::Values(RoundTrip{"Empty", "", u""},
                    RoundTrip{"AccentedIsOneUnit", "Cálculos", u"C\u00E1lculos"},
                    RoundTrip{"BackslashPath", R"(srv:d:\zeph\dados\zeph.fdb)",
                              uR"(srv:d:\zeph\dados\zeph.fdb)"},
                    RoundTrip{"EmbeddedZero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                    RoundTrip{"ThreeByteSequence", "R$ 5 \xE2\x82\xAC", u"R$ 5 \u20AC"},
                    RoundTrip{"LastBeforeSurrogates", "\xED\x9F\xBF", u"\uD7FF"},
                    RoundTrip{"FirstAfterSurrogates", "\xEE\x80\x80", u"\uE000"},
                    RoundTrip{"SurrogatePair", "\xF0\x9F\x98\x80", u"\U0001F600"},
                    RoundTrip{"LastCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Unicode, CalculosIsEightUnits) {
    // The UTF-8 text has nine bytes, since á takes two, but á is a single UTF-16 unit.
    EXPECT_EQ(utf8ToUtf16("Cálculos").size(), 8u);
}

struct IllFormed {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class IllFormedUtf8 : public testing::TestWithParam<IllFormed> {};

TEST_P(IllFormedUtf8, BecomesReplacementCharacters) {
    EXPECT_EQ(utf8ToUtf16(GetParam().utf8), GetParam().utf16);
}

// A valid beginning that is cut short becomes one replacement character: F0 9F 98 before "A" gives
// one. Bytes that cannot form a beginning together are replaced one by one: A0 may not follow ED,
// so ED A0 80 gives three. The character after the broken part must survive.
INSTANTIATE_TEST_SUITE_P(
    MaximalSubparts, IllFormedUtf8,
    testing::Values(IllFormed{"StrayContinuation", "a\x80z", u"a\uFFFDz"},
                    IllFormed{"Latin1Byte", "Lundr\xE1", u"Lundr\uFFFD"},
                    IllFormed{"TruncatedAtEnd", "a\xC3", u"a\uFFFD"},
                    IllFormed{"TruncatedThreeByte", "\xE2\x82x", u"\uFFFDx"},
                    IllFormed{"TruncatedFourByte",
                              "\xF0\x9F\x98"
                              "A",
                              u"\uFFFDA"},
                    IllFormed{"OverlongTwoByte", "\xC0\xAF", u"\uFFFD\uFFFD"},
                    IllFormed{"OverlongThreeByte", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
                    IllFormed{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                    IllFormed{"AboveLastCodePoint", "\xF4\x90\x80\x80",
                              u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                    IllFormed{"InvalidLeadByte",
                              "\xF5"
                              "a",
                              u"\uFFFDa"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Unicode, UnpairedSurrogatesBecomeReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xD83D}), replacement);
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xD83D, u'a'}), replacement + "a");
    // Low before high is the wrong order, so the two units form no pair and are replaced
    // separately.
    EXPECT_EQ(utf16ToUtf8(std::u16string{0xDE00, 0xD83D}), replacement + replacement);
}

// Reads the length in front of the characters. The step back is made on a char pointer because the
// subtraction is in bytes, not in UTF-16 units.
std::uint32_t bytePrefix(const char16_t* s) {
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, reinterpret_cast<const char*>(s) - sizeof bytes, sizeof bytes);
    return bytes;
}

TEST(OleStr, LayoutHasByteLengthPrefixAndTrailingZero) {
    char16_t* s = OleStrFromUtf8("Cálculos", std::strlen("Cálculos"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(OleStrLen(s), 8u);
    // Eight units of two bytes each; the trailing zero is not counted.
    EXPECT_EQ(bytePrefix(s), 16u);
    EXPECT_EQ(std::u16string_view(s, 8), u"C\u00E1lculos");
    EXPECT_EQ(s[8], u'\0');
    EXPECT_EQ(oleStrToUtf8(s), "Cálculos");
    OleStrFree(s);
}

TEST(OleStr, AllocCopiesCountUnitsOrZeroes) {
    const std::u16string text(u"ab\0cd", 5);
    char16_t* copy = OleStrAlloc(text.data(), 5);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string_view(copy, OleStrLen(copy)), text);
    EXPECT_EQ(copy[5], u'\0');
    OleStrFree(copy);

    char16_t* blank = OleStrAlloc(nullptr, 3);
    ASSERT_NE(blank, nullptr);
    // Looks at four units for a length of three, so the trailing zero is checked along with the
    // zeroed content.
    EXPECT_EQ(std::u16string_view(blank, 4), std::u16string(4, u'\0'));
    EXPECT_EQ(bytePrefix(blank), 6u);
    OleStrFree(blank);
}

TEST(OleStr, FromUtf8ReadsExactlyTheGivenBytes) {
    char16_t* s = OleStrFromUtf8("Pravec and more", 6);
    EXPECT_EQ(oleStrToUtf8(s), "Pravec");
    OleStrFree(s);

    // Null with length zero still yields an allocated empty string, which has to be freed like the
    // others.
    char16_t* empty = OleStrFromUtf8(nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(OleStrLen(empty), 0u);
    EXPECT_EQ(empty[0], u'\0');
    OleStrFree(empty);
}

TEST(OleStr, NullIsTheEmptyString) {
    EXPECT_EQ(OleStrLen(nullptr), 0u);
    EXPECT_EQ(oleStrToUtf8(nullptr), "");
    OleStrFree(nullptr);
}

TEST(OleStr, RefusesLengthsBeyondTheByteCount) {
    // 0x80000000 units need 2^32 bytes, one more than the 32-bit prefix can hold. A wrapped count
    // would be 0 and the block far too small for its stated length.
    EXPECT_EQ(OleStrAlloc(nullptr, 0x80000000u), nullptr);
}

}  // namespace
}  // namespace pravec::platform
