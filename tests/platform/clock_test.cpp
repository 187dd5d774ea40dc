/*
 * Tests the clock that can be fixed to a given moment, and the date functions beside it:
 * formatting, strict parsing and counting days. Parsing and day counts run from tables of cases,
 * where nullopt stands for a refused text. Fixing the time affects later calls until it is
 * released, so the fixture for it clears it after a test.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pravec::platform {

// Lets GoogleTest print a readable date on failure. It must stay in the namespace of Date, outside
// the unnamed one, to be found by argument-dependent lookup.
void PrintTo(const Date& d, std::ostream* os) {
    *os << formatDate(d);
}

namespace {

class ClockTest : public testing::Test {
  protected:
    void TearDown() override { setFixedNow(std::nullopt); }
};

TEST_F(ClockTest, FixedTimeHoldsUntilReleased) {
    const DateTime fixed{{2024, 2, 29}, 23, 59, 58};
    setFixedNow(fixed);
    EXPECT_EQ(now(), fixed);
    EXPECT_EQ(today(), (Date{2024, 2, 29}));

    setFixedNow(std::nullopt);
    const DateTime system = now();
    EXPECT_NE(system, fixed);
    // The real time is unknown here, so its date is checked by formatting it and parsing it back.
    EXPECT_EQ(parseDate(formatDate(system.date)), system.date);
}

TEST(ClockFormat, PadsEveryField) {
    EXPECT_EQ(formatDate({2024, 3, 5}), "05/03/2024");
    EXPECT_EQ(formatDate({987, 12, 31}), "31/12/0987");
    EXPECT_EQ(formatDateTime({{2024, 3, 5}, 7, 4, 9}), "05/03/2024 07:04:09");
    EXPECT_EQ(formatDateTime({{2023, 12, 31}, 23, 59, 59}), "31/12/2023 23:59:59");
}

struct ParseCase {
    const char* text;
    std::optional<Date> expected;
};

class ParseDate : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseDate, AcceptsOnlyValidDates) {
    EXPECT_EQ(parseDate(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Day and month may have one or two digits, the year needs exactly four, and blanks are refused.
// 1900 is no leap year, being divisible by 100 but not by 400.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDate,
    testing::Values(ParseCase{"05/03/2024", Date{2024, 3, 5}},
                    ParseCase{"5/3/2024", Date{2024, 3, 5}},
                    ParseCase{"29/02/2024", Date{2024, 2, 29}},
                    ParseCase{"31/12/1999", Date{1999, 12, 31}},
                    ParseCase{"31/02/2024", std::nullopt}, ParseCase{"29/02/2023", std::nullopt},
                    ParseCase{"29/02/1900", std::nullopt}, ParseCase{"31/04/2024", std::nullopt},
                    ParseCase{"00/01/2024", std::nullopt}, ParseCase{"32/01/2024", std::nullopt},
                    ParseCase{"15/00/2024", std::nullopt}, ParseCase{"15/13/2024", std::nullopt},
                    ParseCase{"01/01/0000", std::nullopt}, ParseCase{"05/03/24", std::nullopt},
                    ParseCase{"005/03/2024", std::nullopt}, ParseCase{"05/03/20245", std::nullopt},
                    ParseCase{"05-03-2024", std::nullopt}, ParseCase{" 5/03/2024", std::nullopt},
                    ParseCase{"-5/03/2024", std::nullopt}, ParseCase{"05/03/2024 ", std::nullopt},
                    ParseCase{"", std::nullopt}));

struct DaysCase {
    Date from;
    Date to;
    int days;
};

class DaysBetween : public testing::TestWithParam<DaysCase> {};

TEST_P(DaysBetween, CountsCalendarDays) {
    EXPECT_EQ(daysBetween(GetParam().from, GetParam().to), GetParam().days);
}

// The start day is not counted: 28 February to 1 March is 2 in 2024 and 1 in 2023. Swapped dates
// give a negative count.
INSTANTIATE_TEST_SUITE_P(
    Cases, DaysBetween,
    testing::Values(
        DaysCase{{2024, 5, 1}, {2024, 5, 1}, 0}, DaysCase{{2024, 2, 28}, {2024, 3, 1}, 2},
        DaysCase{{2023, 2, 28}, {2023, 3, 1}, 1}, DaysCase{{2024, 3, 1}, {2024, 2, 28}, -2},
        DaysCase{{2023, 12, 31}, {2024, 1, 1}, 1}, DaysCase{{2024, 1, 1}, {2025, 1, 1}, 366},
        // The zero date of the host's date numbers: 1 January 2000 is day 36526.
        DaysCase{Date{}, {2000, 1, 1}, 36526}));

}  // namespace
}  // namespace pravec::platform
