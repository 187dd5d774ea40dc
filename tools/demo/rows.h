#pragma once
// Bulk writing for the demo installation: INSERT statements prepared once per table and run once
// per row, in transactions of a few thousand rows.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/connection.h"
#include "platform/clock.h"

namespace pravec::demo {

// An exact decimal: `units` × 10^-scale (money in cents is {1290, 2}).
struct Fixed {
    std::int64_t units = 0;
    int scale = 2;
};
inline Fixed cents(std::int64_t c) {
    return {c, 2};
}

// The writing transaction of one connection: committed and started again every kRowsPerCommit
// rows, whichever tables they go to.
class Batch {
  public:
    static constexpr std::size_t kRowsPerCommit = 5000;

    explicit Batch(data::Connection& connection);
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    data::Connection& connection() { return connection_; }
    data::Transaction& transaction() { return transaction_; }
    void rowWritten();
    // Commits what is pending; the batch takes no more rows.
    void finish();
    std::size_t rows() const { return rows_; }

  private:
    data::Connection& connection_;
    data::Transaction transaction_;
    std::size_t rows_ = 0;
};

// "INSERT INTO table (columns) VALUES (:columns)" on a batch. A row is its values streamed in
// the order of the columns, then end():
//     products << code << "PNEU 90/90-18" << cents(12990) << std::nullopt;
//     products.end();
class RowWriter {
  public:
    RowWriter(Batch& batch, std::string_view table,
              std::initializer_list<std::string_view> columns);

    RowWriter& operator<<(int value) { return next().setInt(value), *this; }
    RowWriter& operator<<(std::string_view text) {
        return next().setString(std::string(text)), *this;
    }
    RowWriter& operator<<(const char* text) { return *this << std::string_view(text); }
    RowWriter& operator<<(const std::string& text) { return *this << std::string_view(text); }
    RowWriter& operator<<(Fixed value) {
        return next().setScaled(value.units, -value.scale), *this;
    }
    RowWriter& operator<<(const platform::Date& date) { return next().setDate(date), *this; }
    RowWriter& operator<<(const platform::DateTime& t) { return next().setDateTime(t), *this; }
    RowWriter& operator<<(const data::TimeOfDay& time) { return next().setTime(time), *this; }
    RowWriter& operator<<(std::nullopt_t) { return next().setNull(), *this; }
    // An optional text: null when empty.
    template <typename T>
    RowWriter& operator<<(const std::optional<T>& value) {
        return value ? *this << *value : *this << std::nullopt;
    }

    // Runs the insert with the values streamed since the last row.
    void end();

  private:
    data::Value& next();

    Batch& batch_;
    data::Query query_;
    std::vector<data::Value*> values_;
    std::size_t column_ = 0;
};

}  // namespace pravec::demo
