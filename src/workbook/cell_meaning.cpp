/*
 * Turns the raw numbers, format codes and ISO texts of workbook cells into one common form. For a
 * serial date, KindOfFormat() or KindOfBuiltinFormat() first tells the kind, which
 * SerialDateText() then needs to choose between date and time. The ISO functions take their text
 * apart from the front with small helpers that consume what they match, and end in the same
 * dateText() and timeText(), so both routes write alike. A value that does not fit gives nothing,
 * not an error.
 */
#include "workbook/cell_meaning.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace pravec::workbook {

namespace {

// The civil date of a day counted from 1970-01-01 (H. Hinnant's days_from_civil, inverted).
struct Civil {
    long long year;
    unsigned month, day;
};
// Counts from 1 March of year 0, so the leap day falls at the end of a year, and splits the days
// into eras of 400 years (146097 days). Day 0 becomes 719468: era 4, day 135080 of the era, year
// 369 of it, day 306 of that year, month index 10, hence 1 January; January and February belong to
// the next civil year, so 1600 + 369 + 1 = 1970.
Civil civilOf(long long days) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<long long>(yoe) + era * 400 + (month <= 2), month, day};
}

// Days from 1899-12-30 and from 1904-01-01 to 1970-01-01.
constexpr long long kEpoch1900 = 25569;
constexpr long long kEpoch1904 = 24107;
// 31/12/9999 as a serial date.
constexpr double kLastSerial = 2958465;

std::string dateText(const Civil& c) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%02u/%04lld", c.day, c.month, c.year);
    return text;
}

// Hours are not wrapped at 24: 129600 seconds give "36:00:00".
std::string timeText(long long seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// A run of digits at the front of `text`, taken from it.
std::optional<long long> digits(std::string_view& text, std::size_t least, std::size_t most) {
    std::size_t n = 0;
    while (n < text.size() && n < most && text[n] >= '0' && text[n] <= '9')
        ++n;
    // Too few digits leave `text` untouched. No sign or space is accepted, and callers ask for 18
    // digits at most, which a long long holds.
    if (n < least)
        return std::nullopt;
    long long value = 0;
    std::from_chars(text.data(), text.data() + n, value);
    text.remove_prefix(n);
    return value;
}

bool take(std::string_view& text, char c) {
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

// Seconds with an optional fraction ("05", "05.5"), rounded to whole seconds.
std::optional<long long> seconds(std::string_view& text) {
    const auto whole = digits(text, 1, 18);
    if (!whole)
        return std::nullopt;
    double fraction = 0;
    if (take(text, '.') || take(text, ',')) {
        double scale = 0.1;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
            fraction += (text.front() - '0') * scale;
            scale /= 10;
            text.remove_prefix(1);
        }
    }
    // The fraction is rounded half up, so "05.5" gives 6 and "59.5" gives 60; callers must expect
    // 60.
    return *whole + std::llround(fraction);
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

double Significant15(double n) {
    if (!std::isfinite(n) || n == 0)
        return n;
    char text[32];
    // One digit before the point and 14 after it make fifteen. Reading the text back gives the
    // nearest double; if rounding up takes the largest doubles out of range, from_chars leaves
    // `rounded` at `n`.
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, n, std::chars_format::scientific, 14);
    double rounded = n;
    std::from_chars(text, end, rounded);
    return rounded;
}

FormatKind KindOfFormat(std::string_view code) {
    bool date = false, time = false, month = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = lower(code[i]);
        if (c == '"') {
            const auto close = code.find('"', i + 1);
            i = close == std::string_view::npos ? code.size() : close;
        } else if (c == '\\' || c == '_' || c == '*') {
            // The character after these marks is literal or filler, so the d of "\d" must not
            // count as a day.
            ++i;
        } else if (c == '[') {
            // Colours, conditions and locales; [h], [mm] and [ss] are elapsed time.
            const auto close = code.find(']', i + 1);
            const std::string_view inside =
                code.substr(i + 1, (close == std::string_view::npos ? code.size() : close) - i - 1);
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                time = true;
            i = close == std::string_view::npos ? code.size() : close;
        } else if (c == 'a' && i + 4 < code.size() && lower(code[i + 1]) == 'm' &&
                   code[i + 2] == '/' && lower(code[i + 3]) == 'p' && lower(code[i + 4]) == 'm') {
            time = true;
            i += 4;
        } else if (c == 'd' || c == 'y') {
            date = true;
        } else if (c == 'h' || c == 's') {
            time = true;
        } else if (c == 'm') {
            month = true;
        } else if (c == ';') {
            // The first section is that of positive numbers, which dates are.
            break;
        }
    }
    // An m alone is ambiguous: "mmm" is a month, but in "h:mm" the hour makes it minutes. A day or
    // year wins over a time, so "dd/mm/yyyy hh:mm" is a Date.
    if (date || (month && !time))
        return FormatKind::Date;
    return time ? FormatKind::Time : FormatKind::Number;
}

FormatKind KindOfBuiltinFormat(int id) {
    // Format 22 shows both date and time and counts as a Date, as in KindOfFormat(). Ids outside
    // both lists are plain numbers.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
        (id >= 50 && id <= 58)) {
        return FormatKind::Date;
    }
    if ((id >= 18 && id <= 21) || id == 32 || id == 33 || (id >= 45 && id <= 47))
        return FormatKind::Time;
    return FormatKind::Number;
}

std::optional<std::string> SerialDateText(double serial, FormatKind kind, bool from1904) {
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(serial >= 0 && serial <= kLastSerial) || kind == FormatKind::Number)
        return std::nullopt;
    // Rounded to whole seconds before the split, so a time just short of midnight carries into the
    // day. 45353.4375 gives day 45353 and 37800 seconds: "02/03/2024 10:30:00".
    auto total = std::llround(serial * 86400);
    if (kind == FormatKind::Time && total < 86400)
        return timeText(total);
    const long long day = total / 86400;
    const long long second = total % 86400;
    std::string text = dateText(civilOf(day - (from1904 ? kEpoch1904 : kEpoch1900)));
    // Midnight is left out, so a whole serial shows the date alone; IsoDateText() does the same.
    if (second != 0)
        text += " " + timeText(second);
    return text;
}

std::optional<std::string> IsoDateText(std::string_view iso) {
    const auto year = digits(iso, 4, 4);
    if (!year || !take(iso, '-'))
        return std::nullopt;
    const auto month = digits(iso, 2, 2);
    if (!month || !take(iso, '-'))
        return std::nullopt;
    const auto day = digits(iso, 2, 2);
    if (!day || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    std::string text =
        dateText({*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)});
    if (iso.empty())
        return text;
    if (!take(iso, 'T'))
        return std::nullopt;
    const auto hour = digits(iso, 2, 2);
    if (!hour || !take(iso, ':'))
        return std::nullopt;
    const auto minute = digits(iso, 2, 2);
    if (!minute || !take(iso, ':'))
        return std::nullopt;
    const auto second = seconds(iso);
    // A second of 60 must pass, because seconds() can round up to it: "10:30:59.5" is shown as
    // 10:31:00.
    if (!second || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    // A zone ("Z", "+01:00") is not shown: the clerk sees the time as it was written.
    if (const long long time = *hour * 3600 + *minute * 60 + *second; time != 0)
        text += " " + timeText(time);
    return text;
}

std::optional<std::string> IsoTimeText(std::string_view iso) {
    if (!take(iso, 'P') || !take(iso, 'T'))
        return std::nullopt;
    long long total = 0;
    while (!iso.empty()) {
        // Looks ahead to see whether the next number has a fraction before its unit. Only seconds
        // may have one, so "PT1.5H" gives nothing.
        const bool fraction = iso.find_first_of(".,") < iso.find_first_of("HMS");
        // Nine digits keep the product with 3600 far inside a long long. "PT10H30M00S" adds 36000,
        // 1800 and 0 and gives "10:30:00".
        const auto n = fraction ? seconds(iso) : digits(iso, 1, 9);
        if (!n || iso.empty())
            return std::nullopt;
        const char unit = iso.front();
        iso.remove_prefix(1);
        if (unit == 'H' && !fraction)
            total += *n * 3600;
        else if (unit == 'M' && !fraction)
            total += *n * 60;
        else if (unit == 'S')
            total += *n;
        else
            return std::nullopt;
    }
    return timeText(total);
}

}  // namespace pravec::workbook
