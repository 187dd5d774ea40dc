/*
 * Prepares a Firebird statement once so that it can run repeatedly, turning Values into the bytes
 * of an input message and the bytes of an output row back into Values. Preparing describes the
 * inputs and the columns and builds a hash table of the column names. Both openCursor and execute
 * go through bind first, which chooses each item's type mainly by the kind of value it gets. A
 * cursor's rows come through fetch into a byte buffer that decodeRow takes apart by the column
 * offsets, while execute fills such a buffer itself. The input message and its layout stay in the
 * object and each run overwrites them, so two threads must not run one statement at the same time.
 */
#include "data/statement.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "data/database_error.h"
#include "data/firebird_client.h"

namespace pravec::data {

namespace {

using Firebird::IMessageMetadata;

// In dialect 3 double quotes delimit identifiers, and DATE, TIME and TIMESTAMP are three separate
// types, as itemFor and decodeRow treat them.
constexpr unsigned kDialect = 3;
// These ids are compared with the low byte of an item's character set, which is what describe
// keeps; fixedText needs them to know the bytes per character.
constexpr unsigned kCharSetUnicodeFss = 3;
constexpr unsigned kCharSetUtf8 = 4;
// Counts the text alone, without the two-byte length in front of it. textRoom refuses anything
// longer, so the size of a text that bind puts in a VARCHAR item fits the 16-bit length.
constexpr std::size_t kLongestVarchar = 32765;
// The most that writeBlob sends and readBlob asks for in one call; it is also the size of a buffer
// on readBlob's stack.
constexpr std::size_t kBlobSegment = 32768;

// Joins several lambdas into one visitor for std::visit; the argument's type selects the lambda.
// An exact match wins, so a bool reaches the bool lambda although it would also convert to double.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// In C++17 an aggregate needs this guide for Overloaded{...} to deduce its bases, and the types of
// lambdas cannot be written out by hand.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Serves the input message, the output message and the layouts bind builds. The offsets are byte
// positions within a message of exactly this metadata and mean nothing in another one.
std::vector<ColumnInfo> describe(IMessageMetadata* metadata) {
    fb::Status status;
    std::vector<ColumnInfo> columns(metadata->getCount(&status));
    for (unsigned i = 0; i < columns.size(); ++i) {
        ColumnInfo& c = columns[i];
        c.name = metadata->getAlias(&status, i);
        // A column without an alias goes by the name of its field, so that columnIndex can still
        // find it.
        if (c.name.empty()) {
            c.name = metadata->getField(&status, i);
        }
        // The lowest bit of a Firebird type only says that the item may be null. It is cleared so
        // that types compare equal to the SQL_ constants; bind sets it again when it builds a
        // message.
        c.type = metadata->getType(&status, i) & ~1U;
        c.subType = metadata->getSubType(&status, i);
        c.length = metadata->getLength(&status, i);
        c.scale = metadata->getScale(&status, i);
        // The higher bits carry the collation; with them the comparisons with the character set
        // ids would fail.
        c.charSet = metadata->getCharSet(&status, i) & 0xFFU;
        c.offset = metadata->getOffset(&status, i);
        c.nullOffset = metadata->getNullOffset(&status, i);
    }
    return columns;
}

// Leaves out the name and the offsets: itemFor sets no offsets for a value, and for a null it
// copies those of the declared message, which need not match the bound one.
bool sameItem(const ColumnInfo& a, const ColumnInfo& b) {
    return a.type == b.type && a.subType == b.subType && a.length == b.length &&
           a.scale == b.scale && a.charSet == b.charSet;
}

// Room for a text of `size` bytes: at least 32, then powers of two, so that texts of similar
// length share one message layout.
unsigned textRoom(std::size_t size) {
    if (size > kLongestVarchar) {
        throw DatabaseError("Um parâmetro de texto de " + std::to_string(size) +
                            " bytes é mais longo que o maior VARCHAR do Firebird");
    }
    // A text of 40 bytes gets 64, an empty one 32. For 20000 bytes the loop reaches 32768, which
    // is cut to 32765; the check above guarantees that the text still fits.
    std::size_t room = 32;
    while (room < size) {
        room *= 2;
    }
    return static_cast<unsigned>(room < kLongestVarchar ? room : kLongestVarchar);
}

// The message item that carries `value` to a parameter declared as `declared`.
ColumnInfo itemFor(const Value& value, const ColumnInfo& declared) {
    ColumnInfo item;
    std::visit(
        Overloaded{
            [&](const std::monostate&) { item = declared; },
            [&](const std::string& s) {
                // A text for a blob parameter travels as a blob id, so the item has room for the
                // id alone and the length of the text does not change the layout. bind writes the
                // content itself.
                if (declared.type == SQL_BLOB) {
                    item = {"", SQL_BLOB, declared.subType, sizeof(ISC_QUAD), 0, declared.charSet};
                } else {
                    // Used for every other declared type, numbers and dates included: the server
                    // converts the text to what the parameter needs.
                    item = {"", SQL_VARYING, 0, textRoom(s.size()), 0, kCharSetUtf8};
                }
            },
            [&](const ScaledInteger& n) {
                // Integers go as 64 bits whatever the declared width, with the scale of the value
                // itself: 12.34 is 1234 with scale -2. A following 12.3 as 123 with scale -1
                // therefore needs a new layout.
                item = {"", SQL_INT64, 0, sizeof(std::int64_t), n.scale, 0};
            },
            [&](double) { item = {"", SQL_DOUBLE, 0, sizeof(double), 0, 0}; },
            [&](const platform::Date&) { item = {"", SQL_TYPE_DATE, 0, sizeof(ISC_DATE), 0, 0}; },
            [&](const TimeOfDay&) { item = {"", SQL_TYPE_TIME, 0, sizeof(ISC_TIME), 0, 0}; },
            [&](const platform::DateTime&) {
                item = {"", SQL_TIMESTAMP, 0, sizeof(ISC_TIMESTAMP), 0, 0};
            },
            [&](bool) { item = {"", SQL_BOOLEAN, 0, 1, 0, 0}; },
        },
        value.data());
    return item;
}

bool validDate(const platform::Date& d) {
    // February stands with 29 days; the return below takes the 29th away in common years. So
    // 29/2/2000 passes, and 29/2/1900 fails because 1900 divides by 100 but not by 400.
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be checked before it indexes the table of days.
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) {
        return false;
    }
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    return d.day <= days[d.month - 1] && (d.month != 2 || d.day < 29 || leap);
}

bool validTime(int hour, int minute, int second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

ISC_DATE encodeDate(const platform::Date& d) {
    if (!validDate(d)) {
        throw DatabaseError("Data inválida " + std::to_string(d.day) + "/" +
                            std::to_string(d.month) + "/" + std::to_string(d.year));
    }
    return fb::util()->encodeDate(d.year, d.month, d.day);
}

// Values carry whole seconds, so the fraction is written as 0; decodeRow likewise drops the
// fraction it reads.
ISC_TIME encodeTime(int hour, int minute, int second) {
    if (!validTime(hour, minute, second)) {
        throw DatabaseError("Hora inválida " + std::to_string(hour) + ":" + std::to_string(minute) +
                            ":" + std::to_string(second));
    }
    return fb::util()->encodeTime(hour, minute, second, 0);
}

// Writes exactly sizeof(T) bytes, so T must be the type the item was laid out for. Copying bytes
// makes no demand on the alignment of the offset.
template <class T>
void put(std::vector<unsigned char>& message, unsigned offset, const T& value) {
    std::memcpy(message.data() + offset, &value, sizeof value);
}

// The counterpart of put: T must have the width of the column's type, or bytes of neighbouring
// items would be read with it.
template <class T>
T get(const std::vector<unsigned char>& message, unsigned offset) {
    T value;
    std::memcpy(&value, message.data() + offset, sizeof value);
    return value;
}

// Returns the id that stands for the text in a message. The blob is created in the transaction
// passed in, which must be the one the statement runs in. An empty text makes a blob without
// segments.
ISC_QUAD writeBlob(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                   const std::string& text) {
    fb::Status status;
    ISC_QUAD id{};
    Firebird::IBlob* blob = attachment->createBlob(&status, transaction, &id, 0, nullptr);
    try {
        // A text of 70000 bytes goes as segments of 32768, 32768 and 4464 bytes.
        for (std::size_t at = 0; at < text.size(); at += kBlobSegment) {
            const std::size_t size = std::min(kBlobSegment, text.size() - at);
            blob->putSegment(&status, static_cast<unsigned>(size), text.data() + at);
        }
        blob->close(&status);
    } catch (...) {
        // A successful close also gives up the interface, so release is called only when writing
        // or closing has thrown.
        blob->release();
        throw;
    }
    return id;
}

std::string readBlob(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                     ISC_QUAD id) {
    fb::Status status;
    Firebird::IBlob* blob = attachment->openBlob(&status, transaction, &id, 0, nullptr);
    std::string text;
    try {
        char buffer[kBlobSegment];
        while (true) {
            unsigned length = 0;
            const int result = blob->getSegment(&status, sizeof buffer, buffer, &length);
            // RESULT_SEGMENT means that the segment is longer than the buffer: the part received
            // is appended and the next call delivers more of it. Any other result ends the
            // reading.
            if (result != Firebird::IStatus::RESULT_OK &&
                result != Firebird::IStatus::RESULT_SEGMENT) {
                break;
            }
            text.append(buffer, length);
        }
        blob->close(&status);
    } catch (...) {
        blob->release();
        throw;
    }
    return text;
}

// A CHAR value: Firebird fills the column's bytes with blanks; for a multi-byte character set the
// value is its first length / bytes-per-character characters.
std::string fixedText(const char* bytes, unsigned length, unsigned charSet) {
    unsigned bytesPerChar = 1;
    if (charSet == kCharSetUtf8) {
        bytesPerChar = 4;
    } else if (charSet == kCharSetUnicodeFss) {
        bytesPerChar = 3;
    }
    std::string text(bytes, length);
    if (bytesPerChar > 1) {
        const std::size_t characters = length / bytesPerChar;
        std::size_t seen = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Bytes of the form 10xxxxxx continue a character, so only the others are counted. A
            // CHAR(3) in UTF-8 has 12 bytes: "né" takes 3 and 9 blanks follow. The fourth
            // character starts at byte 4, where the text is cut, leaving "né" and one blank.
            // Padding within the declared length stays.
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == characters) {
                text.resize(i);
                break;
            }
        }
    }
    return text;
}

// Numbers start at 1, and the atomic counter keeps them distinct when statements are prepared on
// several threads.
std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace

PreparedStatement::PreparedStatement(Firebird::IAttachment* attachment,
                                     Firebird::ITransaction* transaction, const std::string& sql)
    : serial_(nextSerial()) {
    fb::Status status;
    try {
        fb::translated("", [&] {
            statement_ = attachment->prepare(&status, transaction, 0, sql.c_str(), kDialect,
                                             Firebird::IStatement::PREPARE_PREFETCH_METADATA);
            type_ = statement_->getType(&status);
            IMessageMetadata* inputs = statement_->getInputMetadata(&status);
            inputs_ = describe(inputs);
            inputs->release();
            outputMetadata_ = statement_->getOutputMetadata(&status);
            columns_ = describe(outputMetadata_);
            outputLength_ = outputMetadata_->getMessageLength(&status);
        });
        // The table is a power of two, so that a mask can wrap the probing, and at least twice the
        // number of columns: 3 columns get 8 slots. At least one slot therefore stays empty, which
        // is what ends the search in columnIndex.
        std::size_t slots = 1;
        while (slots < 2 * columns_.size())
            slots *= 2;
        columnSlots_.assign(slots, ColumnSlot{});
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            // The first of two columns of one name keeps it.
            if (columnIndex(columns_[i].name))
                continue;
            const std::size_t hash = NameHash{}(columns_[i].name);
            std::size_t at = firstSlot(hash);
            // A taken slot sends the entry on to the next one, wrapping at the end; columnIndex
            // must walk the same way.
            while (columnSlots_[at].column != 0)
                at = (at + 1) & (slots - 1);
            // The column is stored plus one because 0 marks an empty slot. Only the low 32 bits of
            // the hash are kept, and columnIndex compares the same bits.
            columnSlots_[at] = {static_cast<std::uint32_t>(hash),
                                static_cast<std::uint32_t>(i + 1)};
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so what was obtained
        // so far is given back here. boundMetadata_ is not among it, since only bind sets it.
        free();
        if (outputMetadata_ != nullptr) {
            outputMetadata_->release();
        }
        throw;
    }
}

PreparedStatement::~PreparedStatement() {
    free();
    if (outputMetadata_ != nullptr) {
        outputMetadata_->release();
    }
    if (boundMetadata_ != nullptr) {
        boundMetadata_->release();
    }
}

void PreparedStatement::free() {
    if (statement_ == nullptr) {
        return;
    }
    fb::Status status;
    try {
        // Success also releases the interface; after a failure it still has to be released. The
        // error stops here because the destructor calls this method and must not throw.
        statement_->free(&status);
    } catch (const Firebird::FbException&) {
        statement_->release();
    }
    statement_ = nullptr;
}

std::optional<std::size_t> PreparedStatement::columnIndex(std::string_view name) const {
    // Without slots the mask below, size minus one, would wrap around.
    if (columnSlots_.empty())
        return std::nullopt;
    const std::size_t hash = NameHash{}(name);
    for (std::size_t at = firstSlot(hash);; at = (at + 1) & (columnSlots_.size() - 1)) {
        const ColumnSlot& slot = columnSlots_[at];
        if (slot.column == 0)
            return std::nullopt;
        // The stored hash bits spare most comparisons of names, but different names can share
        // them, so the names decide. Both hash and comparison ignore the case of A to Z.
        if (slot.hash == static_cast<std::uint32_t>(hash) &&
            NameEqual{}(columns_[slot.column - 1].name, name))
            return slot.column - 1;
    }
}

// Having columns does not make a statement a select: an EXECUTE PROCEDURE that returns values
// answers false here, and its single row comes through execute.
bool PreparedStatement::isSelect() const {
    return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
}

void PreparedStatement::bind(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                             const std::vector<Value>& parameters) {
    // The values' items are compared with the message of the last values in place: a layout is
    // made only when one differs.
    bool same = boundMetadata_ != nullptr && boundLayout_.size() == parameters.size();
    for (std::size_t i = 0; same && i < parameters.size(); ++i) {
        // A null takes the declared item and a value the item of its own kind, so a parameter that
        // changes between the two can force a new layout. inputs_ is read at the same position, so
        // there must be an input for each value.
        same = sameItem(itemFor(parameters[i], inputs_[i]), boundLayout_[i]);
    }
    fb::Status status;
    if (!same) {
        std::vector<ColumnInfo> layout;
        layout.reserve(parameters.size());
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            layout.push_back(itemFor(parameters[i], inputs_[i]));
        }
        Firebird::IMetadataBuilder* builder =
            fb::master()->getMetadataBuilder(&status, static_cast<unsigned>(layout.size()));
        try {
            for (unsigned i = 0; i < layout.size(); ++i) {
                // Each item is made nullable, whatever the declaration says, so that its null flag
                // counts.
                builder->setType(&status, i, layout[i].type | 1U);
                builder->setSubType(&status, i, layout[i].subType);
                builder->setLength(&status, i, layout[i].length);
                builder->setScale(&status, i, layout[i].scale);
                builder->setCharSet(&status, i, layout[i].charSet);
            }
            IMessageMetadata* metadata = builder->getMetadata(&status);
            builder->release();
            // Keeps the catch block from releasing the builder a second time if a later step
            // throws.
            builder = nullptr;
            // The new metadata is described before the old one is released: the offsets come from
            // the server library, and a failure here leaves the previous metadata and layout
            // together.
            std::vector<ColumnInfo> described = describe(metadata);
            if (boundMetadata_ != nullptr) {
                boundMetadata_->release();
            }
            boundMetadata_ = metadata;
            boundLayout_ = std::move(described);
            inputMessage_.assign(boundMetadata_->getMessageLength(&status), 0);
        } catch (...) {
            if (builder != nullptr) {
                builder->release();
            }
            throw;
        }
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const ColumnInfo& item = boundLayout_[i];
        const bool null = parameters[i].isNull();
        // The type is spelled out because the expression is an int, and put would write four bytes
        // over a two-byte flag. For a null nothing else is written: bytes of an earlier run may
        // remain, and the flag tells the server to ignore them.
        put<std::int16_t>(inputMessage_, item.nullOffset, null ? -1 : 0);
        std::visit(
            Overloaded{
                [&](const std::monostate&) {},
                [&](const std::string& s) {
                    if (item.type == SQL_BLOB) {
                        // The blob is written while binding, before the statement runs; the
                        // message receives only its id.
                        put(inputMessage_, item.offset, writeBlob(attachment, transaction, s));
                    } else {
                        // A VARCHAR is a two-byte length followed by the text. textRoom made the
                        // item large enough, and bytes beyond the length do not count.
                        put(inputMessage_, item.offset, static_cast<std::uint16_t>(s.size()));
                        std::memcpy(inputMessage_.data() + item.offset + 2, s.data(), s.size());
                    }
                },
                [&](const ScaledInteger& n) { put(inputMessage_, item.offset, n.value); },
                [&](double d) { put(inputMessage_, item.offset, d); },
                [&](const platform::Date& d) { put(inputMessage_, item.offset, encodeDate(d)); },
                [&](const TimeOfDay& t) {
                    put(inputMessage_, item.offset, encodeTime(t.hour, t.minute, t.second));
                },
                [&](const platform::DateTime& t) {
                    ISC_TIMESTAMP stamp;
                    stamp.timestamp_date = encodeDate(t.date);
                    stamp.timestamp_time = encodeTime(t.hour, t.minute, t.second);
                    put(inputMessage_, item.offset, stamp);
                },
                [&](bool b) {
                    put(inputMessage_, item.offset, static_cast<unsigned char>(b ? 1 : 0));
                },
            },
            parameters[i].data());
    }
}

// The caller owns the cursor and ends it with closeResultSet. Passing outputMetadata_ makes the
// rows arrive in the layout that decodeRow reads by.
Firebird::IResultSet* PreparedStatement::openCursor(Firebird::IAttachment* attachment,
                                                    Firebird::ITransaction* transaction,
                                                    const std::vector<Value>& parameters) {
    return fb::translated("", [&] {
        bind(attachment, transaction, parameters);
        fb::Status status;
        return statement_->openCursor(
            &status, transaction, inputs_.empty() ? nullptr : boundMetadata_,
            inputs_.empty() ? nullptr : inputMessage_.data(), outputMetadata_, 0);
    });
}

// Returns the number of affected records. When the statement has columns, output must already have
// the length of the output message, since it is filled but not resized here.
std::size_t PreparedStatement::execute(Firebird::IAttachment* attachment,
                                       Firebird::ITransaction* transaction,
                                       const std::vector<Value>& parameters,
                                       std::vector<unsigned char>& output) {
    return fb::translated("", [&] {
        bind(attachment, transaction, parameters);
        fb::Status status;
        statement_->execute(&status, transaction, inputs_.empty() ? nullptr : boundMetadata_,
                            inputs_.empty() ? nullptr : inputMessage_.data(),
                            columns_.empty() ? nullptr : outputMetadata_,
                            columns_.empty() ? nullptr : output.data());
        return static_cast<std::size_t>(statement_->getAffectedRecords(&status));
    });
}

// True when a row was put into output, false when there is none left. output must already be as
// long as the output message.
bool PreparedStatement::fetch(Firebird::IResultSet* cursor, std::vector<unsigned char>& output) {
    return fb::translated("", [&] {
        fb::Status status;
        return cursor->fetchNext(&status, output.data()) == Firebird::IStatus::RESULT_OK;
    });
}

// Needs the attachment and the transaction only for blobs, whose content is not in the row and is
// fetched by id at this point.
void PreparedStatement::decodeRow(const std::vector<unsigned char>& output,
                                  Firebird::IAttachment* attachment,
                                  Firebird::ITransaction* transaction,
                                  std::vector<Value>& row) const {
    row.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const ColumnInfo& c = columns_[i];
        Value& v = row[i];
        // The flag comes first: the value bytes of a null column have no meaning.
        if (get<std::int16_t>(output, c.nullOffset) != 0) {
            v.setNull();
            continue;
        }
        const char* bytes = reinterpret_cast<const char*>(output.data() + c.offset);
        switch (c.type) {
            case SQL_TEXT:
                v.setString(fixedText(bytes, c.length, c.charSet));
                break;
            case SQL_VARYING:
                // The length stands in the first two bytes at the offset and the text right after
                // it.
                v.assignString({bytes + 2, get<std::uint16_t>(output, c.offset)});
                break;
            case SQL_SHORT:
                v.setScaled(get<std::int16_t>(output, c.offset), c.scale);
                break;
            case SQL_LONG:
                // A NUMERIC(9,2) holding 12.34 arrives as 1234 with scale -2; the scale is passed
                // on and nothing is divided.
                v.setScaled(get<std::int32_t>(output, c.offset), c.scale);
                break;
            case SQL_INT64:
                v.setScaled(get<std::int64_t>(output, c.offset), c.scale);
                break;
            case SQL_FLOAT:
                v.setDouble(get<float>(output, c.offset));
                break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                v.setDouble(get<double>(output, c.offset));
                break;
            case SQL_TYPE_DATE: {
                unsigned year = 0, month = 0, day = 0;
                fb::util()->decodeDate(get<ISC_DATE>(output, c.offset), &year, &month, &day);
                v.setDate({static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)});
                break;
            }
            case SQL_TYPE_TIME: {
                unsigned hour = 0, minute = 0, second = 0, fractions = 0;
                fb::util()->decodeTime(get<ISC_TIME>(output, c.offset), &hour, &minute, &second,
                                       &fractions);
                v.setTime(
                    {static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second)});
                break;
            }
            case SQL_TIMESTAMP: {
                const auto stamp = get<ISC_TIMESTAMP>(output, c.offset);
                unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0,
                         fractions = 0;
                fb::util()->decodeDate(stamp.timestamp_date, &year, &month, &day);
                fb::util()->decodeTime(stamp.timestamp_time, &hour, &minute, &second, &fractions);
                v.setDateTime(
                    {{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)},
                     static_cast<int>(hour),
                     static_cast<int>(minute),
                     static_cast<int>(second)});
                break;
            }
            case SQL_BOOLEAN:
                v.setBool(get<unsigned char>(output, c.offset) != 0);
                break;
            case SQL_BLOB:
                v.setString(fb::translated("", [&] {
                    return readBlob(attachment, transaction, get<ISC_QUAD>(output, c.offset));
                }));
                break;
            case SQL_NULL:
                v.setNull();
                break;
            default:
                // Reached by types without a case above, such as arrays; the whole row fails
                // rather than giving a wrong value.
                throw DatabaseError("O campo " + c.name + " tem um tipo (" +
                                    std::to_string(c.type) + ") que não pode ser lido");
        }
    }
}

// Takes the pointer by reference and clears it, so a second call does nothing. As with a
// statement, a successful close releases the interface, and a Firebird error while closing is not
// passed on.
void closeResultSet(Firebird::IResultSet*& cursor) {
    if (cursor == nullptr) {
        return;
    }
    fb::Status status;
    try {
        cursor->close(&status);
    } catch (const Firebird::FbException&) {
        cursor->release();
    }
    cursor = nullptr;
}

}  // namespace pravec::data
