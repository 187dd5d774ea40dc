#pragma once
// One value of the database layer: a parameter to bind or a field of the current row.
//
// A value is null or holds one of: text (UTF-8), an exact number (an integer with a decimal scale,
// as INTEGER, BIGINT and NUMERIC columns hold it), a double, a date, a time of day, a timestamp or
// a boolean. The as... readers convert the way the program reads fields:
// - a null reads as "", 0, false, the zero date 30/12/1899 or midnight;
// - a fraction read as an integer is rounded to the nearest integer, an exact half to the even one;
// - text read as a number must be a number in the C locale ("12", "-3.75"), else ConvertError;
// - asString gives exact numbers with all their decimals and a point ("1234.5600"), doubles in
//   their shortest exact form, dates as "dd/mm/yyyy", times as "hh:mm:ss", timestamps as
//   "dd/mm/yyyy hh:mm:ss" and booleans as "TRUE" or "FALSE";
// - a date reads as a timestamp at midnight, a time as a timestamp on the zero date;
// - any other conversion (a date read as a number, text read as a date) raises ConvertError.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/clock.h"

namespace pravec::data {

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    auto operator<=>(const TimeOfDay&) const = default;
};

// An exact decimal: value × 10^scale, scale ≤ 0 (NUMERIC(15,2) 12.50 is {1250, -2}).
struct ScaledInteger {
    std::int64_t value = 0;
    int scale = 0;
    bool operator==(const ScaledInteger&) const = default;
};

class Value {
  public:
    using Data = std::variant<std::monostate, std::string, ScaledInteger, double, platform::Date,
                              TimeOfDay, platform::DateTime, bool>;

    Value() = default;
    explicit Value(Data data) : data_(std::move(data)) {}

    void setNull() { data_ = std::monostate{}; }
    void setString(std::string text) { data_ = std::move(text); }
    // Sets the text, in the room of the text held already, if any.
    void assignString(std::string_view text) {
        if (auto* held = std::get_if<std::string>(&data_))
            held->assign(text);
        else
            data_ = std::string(text);
    }
    void setInt(std::int64_t number) { data_ = ScaledInteger{number, 0}; }
    void setScaled(std::int64_t value, int scale) { data_ = ScaledInteger{value, scale}; }
    void setDouble(double number) { data_ = number; }
    void setDate(const platform::Date& date) { data_ = date; }
    void setTime(const TimeOfDay& time) { data_ = time; }
    void setDateTime(const platform::DateTime& timestamp) { data_ = timestamp; }
    void setBool(bool flag) { data_ = flag; }

    bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
    std::string asString() const;
    int asInt() const;
    std::int64_t asInt64() const;
    double asDouble() const;
    bool asBool() const;
    platform::Date asDate() const;
    TimeOfDay asTime() const;
    platform::DateTime asDateTime() const;

    const Data& data() const { return data_; }

  private:
    Data data_;
};

}  // namespace pravec::data
