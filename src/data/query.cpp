/*
 * Runs SQL with named parameters on a connection and a transaction, and holds the current row. The
 * usual path is setSql(), param() for each name, then open() with next() until eof(), or execSql()
 * for a statement without a cursor. Both check that everything is ready, close the former result,
 * obtain a prepared statement and run it under the connection's time limit. Errors pass through
 * the connection's failed() before they reach the caller. A statement is marked busy while a
 * cursor is open on it, so that no second cursor is opened on it.
 */
#include "data/attachment.h"
#include "data/connection_state.h"
#include "data/faults.h"
#include "data/watchdog.h"

namespace pravec::data {

namespace {

const Value& nullValue() {
    static const Value value;
    return value;
}

}  // namespace

Query::Query(Connection& connection, Transaction& transaction)
    : impl_(std::make_unique<Impl>(connection.impl_.get(), transaction.impl_.get())) {
    // The connection keeps a plain pointer to this state, so the destructor must take it off the
    // list again.
    impl_->connection->queries.push_back(impl_.get());
}

Query::~Query() {
    // Without a connection there is no list to leave, and no cursor is closed here.
    if (impl_->connection == nullptr) {
        return;
    }
    impl_->closeCursor();
    unregister(impl_->connection->queries, impl_.get());
}

// The old cursor is closed while its prepared statement is still held; only then is the statement
// dropped. Values and their given marks start afresh, so nothing bound for the former text carries
// over, even under the same parameter name.
void Query::setSql(std::string sql) {
    close();
    impl_->prepared.reset();
    Connection::Impl* c = impl_->connection;
    impl_->text = c != nullptr ? c->translations.of(sql) : std::make_shared<const Translation>(sql);
    impl_->sql = std::move(sql);
    impl_->values.assign(impl_->text->names.size(), Value());
    impl_->given.assign(impl_->text->names.size(), false);
}

const std::string& Query::sql() const {
    return impl_->sql;
}

Value& Query::param(std::string_view name) {
    const auto found = impl_->text->index.find(name);
    if (found == impl_->text->index.end()) {
        throw DatabaseError("A instrução não tem o parâmetro " + std::string(name));
    }
    // Asking for the reference already counts as giving a value: a parameter that is fetched but
    // not assigned passes requireReady() with the Value it holds.
    impl_->given[found->second] = true;
    return impl_->values[found->second];
}

// Raises for the first thing lacking, in the order connection, transaction, text, parameters, with
// the operation's name in front. `values` is false for prepare(), which can run before anything is
// bound.
void Query::Impl::requireReady(const char* operation, bool values) {
    if (connection != nullptr)
        connection->ensureAttached();
    if (connection == nullptr || connection->attachment == nullptr) {
        throw DatabaseError(std::string(operation) + ": a conexão não está aberta");
    }
    if (transaction == nullptr || transaction->handle == nullptr) {
        throw DatabaseError(std::string(operation) + ": a transação não está ativa");
    }
    if (sql.empty()) {
        throw DatabaseError(std::string(operation) + ": a consulta não tem texto SQL");
    }
    for (std::size_t i = 0; values && i < text->names.size(); ++i) {
        if (!given[i]) {
            throw DatabaseError(std::string(operation) + ": o parâmetro " + text->names[i] +
                                " não tem valor");
        }
    }
}

void Query::Impl::prepare() {
    // The callers have closed this query's own cursor by now, so a busy statement is one that
    // another cursor is using, and the connection is asked for a statement again.
    if (prepared == nullptr || prepared->busy) {
        prepared = connection->acquire(*text, transaction->handle);
    }
    const std::vector<std::size_t>& slots = text->slots;
    // Slots count each use of a name, so a name used twice gives two. The numbers differ when the
    // text has a parameter the translation did not see as named, such as a bare question mark.
    if (prepared->inputCount() != slots.size()) {
        throw DatabaseError("A instrução tem " + std::to_string(prepared->inputCount()) +
                            " parâmetros, mas " + std::to_string(slots.size()) + " com nome");
    }
    // Every fetch and every execute writes the whole message before it is read.
    outBuffer.resize(prepared->outputLength());
}

const std::vector<Value>& Query::Impl::boundValues() {
    // With every name once, the names' values are the parameters in their order.
    if (text->slots.size() == values.size())
        return values;
    // For "A = :X OR B = :X OR C = :Y" the slots are 0, 0, 1, so two values become three: X, X, Y.
    // The list is a member, so the returned reference holds until the next call.
    bound.clear();
    for (const std::size_t slot : text->slots) {
        bound.push_back(values[slot]);
    }
    return bound;
}

void Query::Impl::clearRow() {
    // Leaves one default Value per column instead of an empty row, so the fields can still be read
    // after the last row.
    row.assign(prepared != nullptr ? prepared->columns().size() : row.size(), Value());
}

void Query::Impl::fetch() {
    if (prepared->fetch(cursor, outBuffer)) {
        prepared->decodeRow(outBuffer, connection->attachment, transaction->handle, row);
        eof = false;
        return;
    }
    eof = true;
    // At the end of the rows the cursor is closed at once, without waiting for close(), which
    // frees the statement for another use. The query stays active.
    closeCursor();
    clearRow();
}

void Query::Impl::closeCursor() {
    if (cursor != nullptr) {
        // Closing a cursor may need the server too, so it runs under the connection's limit like
        // the other calls.
        const Deadline deadline(connection != nullptr ? connection->attachment : nullptr,
                                connection != nullptr ? connection->limit() : kNoLimit);
        closeResultSet(cursor);
        prepared->busy = false;
    }
}

std::size_t Query::Impl::columnIndex(std::string_view name) const {
    if (prepared != nullptr) {
        if (const auto index = prepared->columnIndex(name))
            return *index;
    }
    throw DatabaseError("O resultado não tem o campo " + std::string(name));
}

void Query::prepare() {
    impl_->requireReady("prepare", false);
    close();
    Connection::Impl& c = *impl_->connection;
    try {
        c.bounded([&] { impl_->prepare(); });
    } catch (const DatabaseError& e) {
        throw c.failed(e, !impl_->reading());
    }
}

// A SELECT gets a cursor and its first row is fetched straight away, so eof() is right as soon as
// open() returns. A statement that returns columns without being a SELECT, such as EXECUTE
// PROCEDURE with outputs, yields a single row with no cursor.
void Query::Impl::openNow() {
    prepare();
    faults::at(faults::Point::Statement);
    ++connection->counts.statements;
    PreparedStatement& p = *prepared;
    if (p.isSelect()) {
        cursor = p.openCursor(connection->attachment, transaction->handle, boundValues());
        // Set only after the cursor opened, so a failed opening does not leave the statement
        // marked as in use.
        p.busy = true;
        active = true;
        fetch();
        return;
    }
    // Checked before execution, so a plain write passed to open() changes nothing.
    if (p.columns().empty()) {
        throw DatabaseError("open: a instrução não devolve linhas; execSql a executa");
    }
    p.execute(connection->attachment, transaction->handle, boundValues(), outBuffer);
    p.decodeRow(outBuffer, connection->attachment, transaction->handle, row);
    active = true;
    eof = false;
}

void Query::open() {
    impl_->requireReady("open", true);
    impl_->record();
    close();
    Connection::Impl& c = *impl_->connection;
    const bool reading = impl_->reading();
    try {
        c.bounded([&] { impl_->openNow(); }, !reading);
    } catch (const DatabaseError& e) {
        const DatabaseError reported = c.failed(e, !reading);
        // Only a read on a lost connection is repeated. A write is not, since the transaction's
        // earlier writes went with the attachment and a repeat would run without them.
        if (e.kind() != DatabaseError::Kind::ConnectionLost || !reading)
            throw reported;
        // A read changes nothing: it runs once more on a new attachment to the same database.
        try {
            c.attachFresh();
            // The old handle belonged to the lost attachment, so the transaction object gets a new
            // one before the statement runs again. Whoever shares this transaction goes on with
            // the new handle.
            impl_->transaction->handle =
                c.bounded([&] { return startTransaction(c.attachment, true, 0); });
            ++c.counts.readOnlyStarts;
            c.bounded([&] { impl_->openNow(); });
        } catch (const DatabaseError& again) {
            // A second failure goes to the caller; there is no third try.
            throw c.failed(again, false);
        }
    }
}

bool Query::active() const {
    return impl_->active;
}

bool Query::eof() const {
    return impl_->eof;
}

void Query::next() {
    if (!impl_->active) {
        throw DatabaseError("next: a consulta não está aberta");
    }
    // Without a cursor there was either a single row or the end is already reached, so the query
    // just moves to the end. Further calls leave it there.
    if (impl_->cursor != nullptr) {
        Connection::Impl& c = *impl_->connection;
        try {
            c.bounded([&] { impl_->fetch(); });
        } catch (const DatabaseError& e) {
            throw c.failed(e, !impl_->reading());
        }
    } else {
        impl_->eof = true;
        impl_->clearRow();
    }
}

const Value& Query::field(std::string_view name) const {
    const std::size_t index = impl_->columnIndex(name);
    // A column that exists while no row is held, as after close(), reads as the shared null value;
    // an unknown name has already raised above.
    return index < impl_->row.size() ? impl_->row[index] : nullValue();
}

std::size_t Query::fieldIndex(std::string_view name) const {
    return impl_->columnIndex(name);
}

std::size_t Query::fieldCount() const {
    return impl_->prepared != nullptr ? impl_->prepared->columns().size() : 0;
}

const std::string& Query::fieldName(std::size_t index) const {
    // Before a statement is prepared the count is 0, so every index raises.
    if (index >= fieldCount()) {
        throw DatabaseError("O resultado não tem o campo número " + std::to_string(index));
    }
    return impl_->prepared->columns()[index].name;
}

const Value& Query::field(std::size_t index) const {
    if (index >= fieldCount()) {
        throw DatabaseError("O resultado não tem o campo número " + std::to_string(index));
    }
    return index < impl_->row.size() ? impl_->row[index] : nullValue();
}

std::uint64_t Query::statementSerial() const {
    // Zero stands for no prepared statement.
    return impl_->prepared != nullptr ? impl_->prepared->serial() : 0;
}

void Query::execSql() {
    impl_->requireReady("execSql", true);
    impl_->record();
    close();
    Connection::Impl& c = *impl_->connection;
    try {
        c.bounded(
            [&] {
                impl_->prepare();
                faults::at(faults::Point::Statement);
                ++c.counts.statements;
                PreparedStatement& p = *impl_->prepared;
                // The kind is known only once the statement is prepared, so a SELECT is refused
                // here, before it runs.
                if (p.isSelect()) {
                    throw DatabaseError("execSql: a instrução é um SELECT; open() a executa");
                }
                // Assigned only when the execution succeeds: after a failure rowsAffected() still
                // gives the former count.
                impl_->affected = p.execute(c.attachment, impl_->transaction->handle,
                                            impl_->boundValues(), impl_->outBuffer);
                if (!p.columns().empty()) {
                    p.decodeRow(impl_->outBuffer, c.attachment, impl_->transaction->handle,
                                impl_->row);
                    // Output columns can be read with field() right away. The query does not
                    // become active, though, so next() raises after execSql().
                    impl_->eof = false;
                }
            },
            !impl_->reading());
    } catch (const DatabaseError& e) {
        throw c.failed(e, true);
    }
}

// Two arguments for a procedure CALC give "EXECUTE PROCEDURE CALC(:P1, :P2)"; with none the
// parentheses are left out. The name goes into the text as it stands, while the arguments are
// bound as parameters in their order.
void Query::execProcedure(std::string_view name, const std::vector<Value>& arguments) {
    std::string text = "EXECUTE PROCEDURE " + std::string(name);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        text += (i == 0 ? "(:P" : ", :P") + std::to_string(i + 1);
    }
    if (!arguments.empty()) {
        text += ")";
    }
    setSql(std::move(text));
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        param("P" + std::to_string(i + 1)) = arguments[i];
    }
    execSql();
}

std::size_t Query::rowsAffected() const {
    return impl_->affected;
}

// Ends the result but keeps the text, the prepared statement and the bound values, so the query
// can be opened again without binding anew. Closing one that is not open changes nothing in the
// database.
void Query::close() {
    impl_->closeCursor();
    impl_->active = false;
    impl_->eof = true;
    impl_->row.clear();
}

}  // namespace pravec::data
