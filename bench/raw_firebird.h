#pragma once
// The floor beneath the data layer: the same statements written on Firebird's OO API alone
// (IMaster, IProvider, IAttachment, ITransaction, IStatement), prepared once, their parameters
// written straight into the input message and their rows fetched into the output message and
// left there. What a benchmark's work costs beyond this floor is the program's and its data
// layer's; what its data-layer floor costs beyond it is the data layer's alone.
//
// The named parameters are translated to positional ones once, as a statement is prepared (the
// one use of the project's code here, out of the timed part, with the client's master interface
// and status objects). Each attachment counts what it runs as data::Connection counts it, so
// that paired.h checks a raw floor against its work as it checks the others.

#include <firebird/Interface.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/connection.h"
#include "data/firebird_client.h"
#include "data/sql_text.h"
#include "data/value.h"

namespace pravec::bench::raw {

// The client's master interface and its status objects, as the data layer has them (its first
// use prepares the lock folder).
using data::fb::master;
using data::fb::Status;

// An attachment as the program makes it (dialect 3, UTF8), detached when it goes; the embedded
// engine takes any password, a server the user's.
class Attachment {
  public:
    Attachment(const std::string& database, const std::string& user,
               const std::string& password = "") {
        Firebird::IXpbBuilder* dpb = master()->getUtilInterface()->getXpbBuilder(
            &status_, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertInt(&status_, isc_dpb_sql_dialect, 3);
        dpb->insertTag(&status_, isc_dpb_utf8_filename);
        dpb->insertString(&status_, isc_dpb_user_name, user.c_str());
        dpb->insertString(&status_, isc_dpb_password, password.c_str());
        dpb->insertString(&status_, isc_dpb_lc_ctype, "UTF8");
        Firebird::IProvider* provider = master()->getDispatcher();
        attachment_ = provider->attachDatabase(
            &status_, database.c_str(), dpb->getBufferLength(&status_), dpb->getBuffer(&status_));
        provider->release();
        dpb->dispose();
    }
    ~Attachment() {
        try {
            attachment_->detach(&status_);
        } catch (const Firebird::FbException&) {
            attachment_->release();
        }
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    Firebird::IAttachment* get() const { return attachment_; }
    Status& status() { return status_; }
    // What ran on it, as data::Connection counts it.
    data::Connection::Counts counts;

  private:
    Status status_;
    Firebird::IAttachment* attachment_ = nullptr;
};

// A transaction of the program's kinds: read-only or read-write, read committed, record
// versions; a read-only one does not wait, a read-write one waits for a lock up to 10 seconds.
class Transaction {
  public:
    explicit Transaction(Attachment& a) : a_(a) {}
    ~Transaction() {
        if (transaction_ != nullptr)
            rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start(bool readOnly) {
        static const unsigned char readOnlyTpb[] = {isc_tpb_version3, isc_tpb_read,
                                                    isc_tpb_read_committed, isc_tpb_rec_version,
                                                    isc_tpb_nowait};
        static const unsigned char waitTpb[] = {isc_tpb_version3,
                                                isc_tpb_write,
                                                isc_tpb_read_committed,
                                                isc_tpb_rec_version,
                                                isc_tpb_wait,
                                                isc_tpb_lock_timeout,
                                                4,
                                                10,
                                                0,
                                                0,
                                                0};
        transaction_ =
            readOnly ? a_.get()->startTransaction(&a_.status(), sizeof readOnlyTpb, readOnlyTpb)
                     : a_.get()->startTransaction(&a_.status(), sizeof waitTpb, waitTpb);
        ++(readOnly ? a_.counts.readOnlyStarts : a_.counts.readWriteStarts);
    }
    void commit() {
        transaction_->commit(&a_.status());
        transaction_ = nullptr;
        ++a_.counts.commits;
    }
    void rollback() {
        try {
            transaction_->rollback(&a_.status());
        } catch (const Firebird::FbException&) {
            transaction_->release();
        }
        transaction_ = nullptr;
    }
    Firebird::ITransaction* get() const { return transaction_; }

  private:
    Attachment& a_;
    Firebird::ITransaction* transaction_ = nullptr;
};

// One statement, prepared once (in `in`, or in a transaction of its own); its parameters are set
// by name (every occurrence of the name) into the input message, its rows fetched into the output
// message.
class Statement {
  public:
    Statement(Attachment& a, std::string_view sql, Transaction* in = nullptr) : a_(a) {
        const data::PositionalSql positional = data::toPositional(sql);
        names_ = positional.names;
        Firebird::ITransaction* t =
            in != nullptr ? in->get() : a.get()->startTransaction(&a.status(), 0, nullptr);
        statement_ = a.get()->prepare(&a.status(), t, 0, positional.sql.c_str(), 3,
                                      Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        if (in == nullptr)
            t->commit(&a.status());
        in_ = statement_->getInputMetadata(&a.status());
        out_ = statement_->getOutputMetadata(&a.status());
        input_.resize(in_->getMessageLength(&a.status()));
        output_.resize(out_->getMessageLength(&a.status()));
        select_ = statement_->getType(&a.status()) == isc_info_sql_stmt_select;
    }
    ~Statement() {
        close();
        in_->release();
        out_->release();
        statement_->free(&a_.status());
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Sets every parameter of this name (in upper case) to `v`; a statement without it is left
    // as it is.
    void set(std::string_view upperName, const data::Value& v) {
        for (unsigned i = 0; i < names_.size(); ++i) {
            if (names_[i] == upperName)
                write(i, v);
        }
    }
    const std::vector<std::string>& names() const { return names_; }

    // A select: opens its cursor; then fetch() until it says no more.
    void open(Transaction& t) {
        cursor_ = statement_->openCursor(&a_.status(), t.get(), in_, input_.data(), out_, 0);
        ++a_.counts.statements;
    }
    bool fetch() {
        if (cursor_->fetchNext(&a_.status(), output_.data()) == Firebird::IStatus::RESULT_OK)
            return true;
        close();
        return false;
    }
    // Opens and fetches every row.
    void readAll(Transaction& t) {
        for (open(t); fetch();) {
        }
    }
    // Anything else: executes it.
    void execute(Transaction& t) {
        statement_->execute(&a_.status(), t.get(), in_, input_.data(), select_ ? out_ : nullptr,
                            select_ ? output_.data() : nullptr);
        ++a_.counts.statements;
    }

    // The integer in column `i` of the row fetched (0 for a null).
    std::int64_t integer(unsigned i) {
        const unsigned char* data = output_.data() + out_->getOffset(&a_.status(), i);
        if (*reinterpret_cast<const std::int16_t*>(output_.data() +
                                                   out_->getNullOffset(&a_.status(), i)) != 0)
            return 0;
        switch (out_->getType(&a_.status(), i) & ~1u) {
            case SQL_SHORT:
                return *reinterpret_cast<const std::int16_t*>(data);
            case SQL_LONG:
                return *reinterpret_cast<const std::int32_t*>(data);
            case SQL_INT64:
                return *reinterpret_cast<const std::int64_t*>(data);
            default:
                throw std::logic_error("column " + std::to_string(i) + " holds no integer");
        }
    }

    // The text in column `i` of the row fetched ("" for a null), a CHAR column's without the
    // blanks that pad it.
    std::string_view text(unsigned i) {
        const unsigned char* data = output_.data() + out_->getOffset(&a_.status(), i);
        if (*reinterpret_cast<const std::int16_t*>(output_.data() +
                                                   out_->getNullOffset(&a_.status(), i)) != 0)
            return {};
        const auto* chars = reinterpret_cast<const char*>(data);
        switch (out_->getType(&a_.status(), i) & ~1u) {
            case SQL_VARYING:
                return {chars + sizeof(std::uint16_t),
                        *reinterpret_cast<const std::uint16_t*>(data)};
            case SQL_TEXT: {
                std::string_view text(chars, out_->getLength(&a_.status(), i));
                while (!text.empty() && text.back() == ' ')
                    text.remove_suffix(1);
                return text;
            }
            default:
                throw std::logic_error("column " + std::to_string(i) + " holds no text");
        }
    }
    // The number of the output column of this name or alias (upper case).
    unsigned column(std::string_view upperName) {
        for (unsigned i = 0; i < out_->getCount(&a_.status()); ++i) {
            if (upperName == out_->getAlias(&a_.status(), i))
                return i;
        }
        throw std::logic_error("no column " + std::string(upperName));
    }

  private:
    void close() {
        if (cursor_ == nullptr)
            return;
        cursor_->close(&a_.status());
        cursor_ = nullptr;
    }

    // Writes `v` into parameter `i` in its type as the statement describes it.
    void write(unsigned i, const data::Value& v) {
        Status& st = a_.status();
        unsigned char* data = input_.data() + in_->getOffset(&st, i);
        auto* null = reinterpret_cast<std::int16_t*>(input_.data() + in_->getNullOffset(&st, i));
        *null = v.isNull() ? -1 : 0;
        if (v.isNull())
            return;
        const int scale = in_->getScale(&st, i);
        const auto scaled = [&] {
            if (const auto* s = std::get_if<data::ScaledInteger>(&v.data())) {
                std::int64_t n = s->value;
                for (int k = s->scale; k > scale; --k)
                    n *= 10;
                for (int k = s->scale; k < scale; ++k)
                    n /= 10;
                return n;
            }
            return static_cast<std::int64_t>(std::llround(v.asDouble() * std::pow(10.0, -scale)));
        };
        switch (in_->getType(&st, i) & ~1u) {
            case SQL_SHORT:
                *reinterpret_cast<std::int16_t*>(data) = static_cast<std::int16_t>(scaled());
                break;
            case SQL_LONG:
                *reinterpret_cast<std::int32_t*>(data) = static_cast<std::int32_t>(scaled());
                break;
            case SQL_INT64:
                *reinterpret_cast<std::int64_t*>(data) = scaled();
                break;
            case SQL_DOUBLE:
                *reinterpret_cast<double*>(data) = v.asDouble();
                break;
            case SQL_FLOAT:
                *reinterpret_cast<float*>(data) = static_cast<float>(v.asDouble());
                break;
            case SQL_BOOLEAN:
                *data = v.asBool() ? 1 : 0;
                break;
            case SQL_VARYING: {
                const std::string text = v.asString();
                const auto length = static_cast<std::uint16_t>(
                    std::min<std::size_t>(text.size(), in_->getLength(&st, i)));
                std::memcpy(data, &length, sizeof length);
                std::memcpy(data + sizeof length, text.data(), length);
                break;
            }
            case SQL_TEXT: {
                const std::string text = v.asString();
                const unsigned length = in_->getLength(&st, i);
                std::memset(data, ' ', length);
                std::memcpy(data, text.data(), std::min<std::size_t>(text.size(), length));
                break;
            }
            case SQL_TYPE_DATE: {
                const platform::Date d = v.asDate();
                *reinterpret_cast<ISC_DATE*>(data) = master()->getUtilInterface()->encodeDate(
                    static_cast<unsigned>(d.year), static_cast<unsigned>(d.month),
                    static_cast<unsigned>(d.day));
                break;
            }
            case SQL_TYPE_TIME: {
                const data::TimeOfDay t = v.asTime();
                *reinterpret_cast<ISC_TIME*>(data) = master()->getUtilInterface()->encodeTime(
                    static_cast<unsigned>(t.hour), static_cast<unsigned>(t.minute),
                    static_cast<unsigned>(t.second), 0);
                break;
            }
            case SQL_TIMESTAMP: {
                const platform::DateTime t = v.asDateTime();
                Firebird::IUtil* util = master()->getUtilInterface();
                auto* stamp = reinterpret_cast<ISC_TIMESTAMP*>(data);
                stamp->timestamp_date = util->encodeDate(static_cast<unsigned>(t.date.year),
                                                         static_cast<unsigned>(t.date.month),
                                                         static_cast<unsigned>(t.date.day));
                stamp->timestamp_time =
                    util->encodeTime(static_cast<unsigned>(t.hour), static_cast<unsigned>(t.minute),
                                     static_cast<unsigned>(t.second), 0);
                break;
            }
            default:
                throw std::logic_error("parameter " + names_[i] + ": a type this floor lacks");
        }
    }

    Attachment& a_;
    std::vector<std::string> names_;
    Firebird::IStatement* statement_ = nullptr;
    Firebird::IMessageMetadata* in_ = nullptr;
    Firebird::IMessageMetadata* out_ = nullptr;
    std::vector<unsigned char> input_, output_;
    Firebird::IResultSet* cursor_ = nullptr;
    bool select_ = false;
};

}  // namespace pravec::bench::raw
