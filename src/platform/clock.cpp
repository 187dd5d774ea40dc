/*
 * Tells the time and turns dates into text, back from text and into day counts. now() prefers the
 * value that setFixedNow() leaves under a shared mutex and falls back on the system clock.
 * parseDate() takes its text apart with readNumber() and readSlash(), which move one shared
 * position forward, and leaves the calendar check to chrono.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace pravec::platform {
namespace {

std::mutex fixedMutex;
std::optional<DateTime> fixedNow;

std::chrono::year_month_day toChrono(const Date& d) {
    return std::chrono::year{d.year} / std::chrono::month{static_cast<unsigned>(d.month)} /
           std::chrono::day{static_cast<unsigned>(d.day)};
}

// Reads `minDigits` to `maxDigits` decimal digits at `pos`; nothing else is accepted (no sign, no
// blank).
std::optional<int> readNumber(std::string_view text, std::size_t& pos, std::size_t minDigits,
                              std::size_t maxDigits) {
    int value = 0;
    std::size_t digits = 0;
    // Stops at maxDigits without refusing the rest: in "123/01/2024" the day reads as 12, and the
    // "3" left at `pos` then fails readSlash().
    while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    if (digits < minDigits) {
        return std::nullopt;
    }
    return value;
}

bool readSlash(std::string_view text, std::size_t& pos) {
    if (pos < text.size() && text[pos] == '/') {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

DateTime now() {
    {
        const std::lock_guard lock(fixedMutex);
        if (fixedNow) {
            return *fixedNow;
        }
    }
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return DateTime{Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour,
                    local.tm_min, local.tm_sec};
}

void setFixedNow(std::optional<DateTime> fixed) {
    const std::lock_guard lock(fixedMutex);
    fixedNow = fixed;
}

std::string formatDate(const Date& d) {
    // A load writes several dates: the digits of a calendar's date written directly.
    if (d.day >= 0 && d.day <= 99 && d.month >= 0 && d.month <= 99 && d.year >= 0 &&
        d.year <= 9999) {
        std::string text = "00/00/0000";
        const auto digits = [&text](std::size_t at, int value, int count) {
            // Fills from the last place to the first, so short numbers keep their leading zeros:
            // day 7 gives "7" at place 1, then "0" at place 0.
            for (int i = count - 1; i >= 0; --i, value /= 10)
                text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
        };
        digits(0, d.day, 2);
        digits(3, d.month, 2);
        digits(6, d.year, 4);
        return text;
    }
    // For fields outside those ranges. The widths are minimums, so year 12345 is written with all
    // five digits.
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.day, d.month, d.year);
    return text;
}

std::string formatDateTime(const DateTime& t) {
    char text[48];
    std::snprintf(text, sizeof text, " %02d:%02d:%02d", t.hour, t.minute, t.second);
    return formatDate(t.date) + text;
}

std::optional<Date> parseDate(std::string_view text) {
    std::size_t pos = 0;
    const auto day = readNumber(text, pos, 1, 2);
    if (!day || !readSlash(text, pos)) {
        return std::nullopt;
    }
    const auto month = readNumber(text, pos, 1, 2);
    if (!month || !readSlash(text, pos)) {
        return std::nullopt;
    }
    // Exactly four digits, and nothing after them: "01/02/24" and "01/02/2024 " are both refused.
    const auto year = readNumber(text, pos, 4, 4);
    if (!year || pos != text.size()) {
        return std::nullopt;
    }
    const Date date{*year, *month, *day};
    // ok() knows month lengths and leap years: 29/02/2024 passes, 29/02/2023 does not. Year 0 is
    // valid to chrono, hence the separate test.
    if (date.year < 1 || !toChrono(date).ok()) {
        return std::nullopt;
    }
    return date;
}

int daysBetween(const Date& from, const Date& to) {
    // Counting in whole days takes in leap years: 28/02/2024 to 01/03/2024 gives 2.
    const std::chrono::sys_days a{toChrono(from)};
    const std::chrono::sys_days b{toChrono(to)};
    return static_cast<int>((b - a).count());
}

}  // namespace pravec::platform
