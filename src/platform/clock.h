#pragma once
// The one clock of the program. History records, the error log and "today" on the sheet read it;
// tests fix it so that nothing depends on the hour a test runs.

#include <optional>
#include <string>

namespace pravec::platform {

struct Date {
    int year = 1899;
    int month = 12;
    int day = 30;
    auto operator<=>(const Date&) const = default;
};

struct DateTime {
    Date date;
    int hour = 0;
    int minute = 0;
    int second = 0;
    auto operator<=>(const DateTime&) const = default;
};

// The local date and time, or the fixed one while a test has set it.
DateTime now();
inline Date today() {
    return now().date;
}

// Fixes the clock (tests); std::nullopt returns to the system clock.
void setFixedNow(std::optional<DateTime> fixed);

// "dd/mm/yyyy" and "dd/mm/yyyy hh:mm:ss".
std::string formatDate(const Date& d);
std::string formatDateTime(const DateTime& t);
// Parses "dd/mm/yyyy" (one- or two-digit day and month); nullopt when it is not a valid date.
std::optional<Date> parseDate(std::string_view text);

// Days from `from` to `to` (negative when `to` is earlier).
int daysBetween(const Date& from, const Date& to);

}  // namespace pravec::platform
