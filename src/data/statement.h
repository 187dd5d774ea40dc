#pragma once
// A prepared statement of the client library with its message layouts. Internal to src/data.
//
// Parameters are bound by describing to Firebird a message of the types the values have (text,
// exact number, double, date, time, timestamp, boolean); the engine converts each to the type the
// statement declares, as it converts in SQL: "12" becomes 12 for an INTEGER parameter and
// "abc" fails there with Firebird's conversion error. Text bound to a BLOB parameter is written
// into a new blob. Rows are read in the types the statement declares.

#include <firebird/Interface.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/sql_text.h"
#include "data/value.h"

namespace pravec::data {

struct ColumnInfo {
    std::string name;  // alias, or the column name when there is none
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

class PreparedStatement {
  public:
    PreparedStatement(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                      const std::string& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Frees the statement in the database (before the attachment goes); never raises.
    void free();

    bool isSelect() const;
    // A number that no other preparation in the process takes (from 1 on): a caller that found
    // a statement's columns by name keeps their positions for as long as it runs this one.
    std::uint64_t serial() const { return serial_; }
    unsigned inputCount() const { return static_cast<unsigned>(inputs_.size()); }
    const std::vector<ColumnInfo>& columns() const { return columns_; }
    // The index of a column by its name or alias, without regard to case (letters A to Z); the
    // first of two columns of one name. The index is built once, when the statement is prepared.
    std::optional<std::size_t> columnIndex(std::string_view name) const;
    unsigned outputLength() const { return outputLength_; }

    Firebird::IResultSet* openCursor(Firebird::IAttachment* attachment,
                                     Firebird::ITransaction* transaction,
                                     const std::vector<Value>& parameters);
    // Runs a statement that is not a SELECT; output parameters land in `output`. Returns the
    // number of rows changed.
    std::size_t execute(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                        const std::vector<Value>& parameters, std::vector<unsigned char>& output);
    // Reads the next row into `output`; false after the last one.
    static bool fetch(Firebird::IResultSet* cursor, std::vector<unsigned char>& output);
    // Reads the row in `output` into `row`, one value per column; the values' texts reuse the
    // room that `row` held (a query reads every row of a result into the same vector).
    void decodeRow(const std::vector<unsigned char>& output, Firebird::IAttachment* attachment,
                   Firebird::ITransaction* transaction, std::vector<Value>& row) const;

    // True while a cursor of this statement is open.
    bool busy = false;

  private:
    void bind(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
              const std::vector<Value>& parameters);

    const std::uint64_t serial_;
    Firebird::IStatement* statement_ = nullptr;
    unsigned type_ = 0;
    std::vector<ColumnInfo> inputs_;
    Firebird::IMessageMetadata* outputMetadata_ = nullptr;
    std::vector<ColumnInfo> columns_;
    // The index of the columns by name: open addressing over their names' hashes (NameHash), a
    // power of two of slots, at least twice the columns. A lookup reads a slot or two of this
    // one array and the name of the column it finds, where a hash map's nodes lie all over
    // the heap: a load reads some hundred columns by name.
    struct ColumnSlot {
        std::uint32_t hash = 0;    // the low bits of the name's hash
        std::uint32_t column = 0;  // the column's index plus one; 0 for a free slot
    };
    std::vector<ColumnSlot> columnSlots_;
    // The slot where the search for `hash` starts.
    std::size_t firstSlot(std::size_t hash) const { return hash & (columnSlots_.size() - 1); }
    unsigned outputLength_ = 0;
    // The message of the last values bound: its metadata is reused while the types and sizes of
    // the values stay the same, as they do when a batch runs one statement many times.
    std::vector<ColumnInfo> boundLayout_;
    Firebird::IMessageMetadata* boundMetadata_ = nullptr;
    std::vector<unsigned char> inputMessage_;
};

// Closes a cursor (a failure lets it go) and sets it to null.
void closeResultSet(Firebird::IResultSet*& cursor);

}  // namespace pravec::data
