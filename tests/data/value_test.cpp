// How field values read as other types: the program reads numbers, texts and dates through these.

#include "data/value.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace pravec::data {
namespace {

// The number is v times ten to the power of scale: 123456 with -2 is 1234.56.
Value scaled(std::int64_t v, int scale) {
    Value value;
    value.setScaled(v, scale);
    return value;
}

Value text(const std::string& s) {
    Value value;
    value.setString(s);
    return value;
}

// asInt64 rounds to the nearest integer, and a tie goes to the even one: 2.5 gives 2, 3.5 gives 4,
// -2.5 gives -2. The text keeps as many decimals as the scale has, so -5 with -2 is -0.05, sign
// and zeros included.
TEST(Value, ExactNumbersKeepTheirDecimalsAndRoundHalfToEven) {
    struct Case {
        Value value;
        std::string asString;
        std::int64_t asInt;
        double asDouble;
    };
    const Case cases[] = {
        {scaled(123456, -2), "1234.56", 1235, 1234.56},
        {scaled(1235, -4), "0.1235", 0, 0.1235},
        {scaled(-5, -2), "-0.05", 0, -0.05},
        {scaled(25, -1), "2.5", 2, 2.5},
        {scaled(35, -1), "3.5", 4, 3.5},
        {scaled(-25, -1), "-2.5", -2, -2.5},
        {scaled(1250, 0), "1250", 1250, 1250.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(c.value.asString(), c.asString);
        EXPECT_EQ(c.value.asInt64(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
    }
}

// None of these reads throws on null, whereas an empty text read as a number does, as the next
// test shows.
TEST(Value, NullReadsAsEmptyZeroAndTheZeroDate) {
    const Value null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.asString(), "");
    EXPECT_EQ(null.asInt(), 0);
    EXPECT_EQ(null.asDouble(), 0.0);
    EXPECT_EQ(null.asDate(), (platform::Date{1899, 12, 30}));
    EXPECT_EQ(null.asDateTime(), (platform::DateTime{{1899, 12, 30}, 0, 0, 0}));
}

TEST(Value, TextReadsAsANumberOnlyWhenItIsOne) {
    EXPECT_EQ(text(" 42 ").asInt(), 42);
    EXPECT_EQ(text("2.5").asInt(), 2);
    EXPECT_DOUBLE_EQ(text("-3.75").asDouble(), -3.75);
    // The decimal sign is a point, so 12,5 is refused, and so is 1.2.3, which is a number only at
    // its start.
    for (const char* bad : {"", "abc", "12,5", "1.2.3"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(text(bad).asDouble(), ConvertError);
        EXPECT_THROW(text(bad).asInt(), ConvertError);
    }
    // 5000000000 is above 2147483647, the largest 32-bit int, so asInt throws instead of cutting
    // it down.
    EXPECT_THROW(scaled(5000000000, 0).asInt(), ConvertError);
}

// A part that the value lacks is filled in: midnight for a date, 30 December 1899 for a time. A
// date does not read as a number, nor does the text 2024-02-29 read as a date.
TEST(Value, DatesTimesAndTimestampsReadAsEachOther) {
    Value date;
    date.setDate({2024, 2, 29});
    EXPECT_EQ(date.asString(), "29/02/2024");
    EXPECT_EQ(date.asDateTime(), (platform::DateTime{{2024, 2, 29}, 0, 0, 0}));
    EXPECT_THROW(date.asDouble(), ConvertError);

    Value stamp;
    stamp.setDateTime({{2025, 12, 22}, 14, 5, 9});
    EXPECT_EQ(stamp.asString(), "22/12/2025 14:05:09");
    EXPECT_EQ(stamp.asDate(), (platform::Date{2025, 12, 22}));
    EXPECT_EQ(stamp.asTime(), (TimeOfDay{14, 5, 9}));

    Value time;
    time.setTime({7, 8, 9});
    EXPECT_EQ(time.asString(), "07:08:09");
    EXPECT_EQ(time.asDateTime(), (platform::DateTime{{1899, 12, 30}, 7, 8, 9}));
    EXPECT_THROW(text("2024-02-29").asDate(), ConvertError);
}

}  // namespace
}  // namespace pravec::data
