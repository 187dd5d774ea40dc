#pragma once
// What a cell means whatever kind of workbook holds it: a number with fifteen significant digits,
// as a spreadsheet program shows and converts it, and a date or time as the text the clerk sees.
// The readers of the three kinds of workbook build their cells through these, so the same sheet
// saved by one program as .xlsx, .ods and .xls reads the same.

#include <optional>
#include <string>
#include <string_view>

namespace pravec::workbook {

// `n` rounded to fifteen significant digits (13.750000000000002 gives 13.75).
double Significant15(double n);

// What a number format shows a number as.
enum class FormatKind { Number, Date, Time };

// The kind of a number format's code ("dd/mm/yyyy", "[$-416]d mmm yy", "hh:mm", "#,##0.00"):
// a date when it shows a day, month or year, a time when it shows only hours, minutes or seconds.
// Quoted texts, escaped characters and bracketed colours and locales are no part of it.
FormatKind KindOfFormat(std::string_view code);
// The kind of Excel's built-in number format of that number (14 "m/d/yyyy", 20 "h:mm", ...).
FormatKind KindOfBuiltinFormat(int id);

// The text of the serial date `serial` (days since 1899-12-30; since 1904-01-01 when `from1904`)
// as "dd/mm/aaaa", with " hh:mm:ss" when it has a time of day; for `kind` Time a serial below 1
// is "hh:mm:ss" alone. Nothing for a serial no date has (below 0, beyond the year 9999).
std::optional<std::string> SerialDateText(double serial, FormatKind kind, bool from1904 = false);

// The text of an ISO 8601 date or date-time ("2024-03-02", "2024-03-02T10:30:00.5") in the same
// form, or of an ISO duration of a time of day ("PT10H30M00S") as "hh:mm:ss". Nothing for a text
// that is neither.
std::optional<std::string> IsoDateText(std::string_view iso);
std::optional<std::string> IsoTimeText(std::string_view iso);

}  // namespace pravec::workbook
