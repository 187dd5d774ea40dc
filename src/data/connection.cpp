#include "data/connection.h"

#include <algorithm>
#include <unordered_map>

#include "data/attachment.h"
#include "data/firebird_client.h"
#include "data/sql_text.h"
#include "data/statement.h"

namespace pravec::data {

using Firebird::IAttachment;
using Firebird::ITransaction;

struct Connection::Impl {
    std::string databaseName;
    std::vector<std::string> params;
    IAttachment* attachment = nullptr;
    std::vector<Transaction::Impl*> transactions;
    std::vector<Query::Impl*> queries;
    // Prepared statements by the SQL text as the program wrote it.
    std::unordered_map<std::string, std::vector<std::shared_ptr<PreparedStatement>>> cache;
    std::size_t prepareCount = 0;
    std::size_t attachCount = 0;
    std::size_t commitCount = 0;
    std::size_t runCount = 0;

    // Attachments kept open by park(), most recently parked last.
    struct Parked {
        std::string databaseName;
        std::vector<std::string> params;
        IAttachment* attachment;
        std::unordered_map<std::string, std::vector<std::shared_ptr<PreparedStatement>>> cache;
    };
    std::vector<Parked> parked;
    static constexpr std::size_t kParkedAttachments = 4;

    // Ends the queries' and transactions' use of the current attachment.
    void release();
    static void freeStatements(
        std::unordered_map<std::string, std::vector<std::shared_ptr<PreparedStatement>>>& cache);

    // Texts the cache holds before it lets go of the statements that no query holds. The program's
    // texts are constants, so it stays far below; a program that built texts with values in them
    // would otherwise fill the server with prepared statements.
    static constexpr std::size_t kCachedTexts = 256;

    // A prepared statement of `sql` that no open cursor uses, prepared now when there is none.
    std::shared_ptr<PreparedStatement> acquire(const std::string& sql,
                                               const std::string& positionalSql,
                                               ITransaction* transaction);
    void evictIdle();
};

struct Transaction::Impl {
    Connection::Impl* connection;
    ITransaction* handle = nullptr;
    TransactionAccess access = TransactionAccess::ReadWrite;

    explicit Impl(Connection::Impl* c) : connection(c) {}
    void closeCursors();
    void rollbackQuietly();
};

struct Query::Impl {
    Connection::Impl* connection;
    Transaction::Impl* transaction;
    std::string sql;
    PositionalSql positional;
    // Distinct parameter names (upper case), their values, whether each was given one, and for
    // every "?" of the positional text the index of its name.
    std::vector<std::string> names;
    std::vector<Value> values;
    std::vector<bool> given;
    std::vector<std::size_t> slots;

    std::shared_ptr<PreparedStatement> prepared;
    Firebird::IResultSet* cursor = nullptr;
    std::vector<unsigned char> outBuffer;
    std::vector<Value> row;
    bool active = false;
    bool eof = true;
    std::size_t affected = 0;

    Impl(Connection::Impl* c, Transaction::Impl* t) : connection(c), transaction(t) {}

    void requireReady(const char* operation, bool values) const;
    void prepare();
    std::vector<Value> boundValues() const;
    void fetch();
    void closeCursor();
    void clearRow();
    std::size_t columnIndex(std::string_view name) const;
};

namespace {

const Value& nullValue() {
    static const Value value;
    return value;
}

template <class T, class U>
void unregister(std::vector<T*>& list, U* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

// ---- Connection ------------------------------------------------------------------------------

Connection::Connection() : impl_(std::make_unique<Impl>()) {}

Connection::~Connection() {
    disconnect();
    for (Transaction::Impl* t : impl_->transactions) {
        t->connection = nullptr;
    }
    for (Query::Impl* q : impl_->queries) {
        q->connection = nullptr;
        q->transaction = nullptr;
    }
}

void Connection::setDatabaseName(std::string name) {
    if (connected()) {
        throw DatabaseError("The database name cannot change while the connection is open");
    }
    impl_->databaseName = std::move(name);
}

const std::string& Connection::databaseName() const {
    return impl_->databaseName;
}

std::vector<std::string>& Connection::params() {
    return impl_->params;
}

const std::vector<std::string>& Connection::params() const {
    return impl_->params;
}

bool Connection::connected() const {
    return impl_->attachment != nullptr;
}

std::size_t Connection::prepareCount() const {
    return impl_->prepareCount;
}

std::size_t Connection::attachCount() const {
    return impl_->attachCount;
}

std::size_t Connection::commitCount() const {
    return impl_->commitCount;
}

std::size_t Connection::runCount() const {
    return impl_->runCount;
}

void Connection::connect() {
    if (connected()) {
        return;
    }
    auto& parked = impl_->parked;
    const auto found = std::find_if(parked.begin(), parked.end(), [this](const Impl::Parked& p) {
        return p.databaseName == impl_->databaseName && p.params == impl_->params;
    });
    if (found != parked.end()) {
        Impl::Parked waiting = std::move(*found);
        parked.erase(found);
        if (alive(waiting.attachment)) {
            impl_->attachment = waiting.attachment;
            impl_->cache = std::move(waiting.cache);
            return;
        }
        Impl::freeStatements(waiting.cache);
        detachQuietly(waiting.attachment);
    }
    impl_->attachment = attachDatabase(impl_->databaseName, impl_->params);
    ++impl_->attachCount;
}

void Connection::Impl::release() {
    for (Query::Impl* q : queries) {
        q->closeCursor();
        q->prepared.reset();
        q->active = false;
        q->clearRow();
    }
    for (Transaction::Impl* t : transactions) {
        t->rollbackQuietly();
    }
}

void Connection::Impl::freeStatements(
    std::unordered_map<std::string, std::vector<std::shared_ptr<PreparedStatement>>>& cache) {
    for (auto& [sql, statements] : cache) {
        for (auto& statement : statements) {
            statement->free();
        }
    }
    cache.clear();
}

void Connection::disconnect() {
    for (auto& p : impl_->parked) {
        Impl::freeStatements(p.cache);
        detachQuietly(p.attachment);
    }
    impl_->parked.clear();
    if (!connected()) {
        return;
    }
    impl_->release();
    Impl::freeStatements(impl_->cache);
    detachQuietly(impl_->attachment);
}

void Connection::park() {
    if (!connected()) {
        return;
    }
    impl_->release();
    auto& parked = impl_->parked;
    if (parked.size() >= Impl::kParkedAttachments) {
        Impl::freeStatements(parked.front().cache);
        detachQuietly(parked.front().attachment);
        parked.erase(parked.begin());
    }
    parked.push_back(
        {impl_->databaseName, impl_->params, impl_->attachment, std::move(impl_->cache)});
    impl_->cache.clear();
    impl_->attachment = nullptr;
}

void Connection::executeScript(std::string_view script) {
    if (!connected()) {
        throw DatabaseError("The connection is not open");
    }
    runScript(impl_->attachment, script);
}

std::shared_ptr<PreparedStatement> Connection::Impl::acquire(const std::string& sql,
                                                             const std::string& positionalSql,
                                                             ITransaction* transaction) {
    auto found = cache.find(sql);
    if (found == cache.end()) {
        if (cache.size() >= kCachedTexts) {
            evictIdle();
        }
        found = cache.emplace(sql, std::vector<std::shared_ptr<PreparedStatement>>()).first;
    }
    auto& statements = found->second;
    for (const auto& statement : statements) {
        if (!statement->busy) {
            return statement;
        }
    }
    statements.push_back(
        std::make_shared<PreparedStatement>(attachment, transaction, positionalSql));
    ++prepareCount;
    return statements.back();
}

void Connection::Impl::evictIdle() {
    for (auto entry = cache.begin(); entry != cache.end();) {
        auto& statements = entry->second;
        std::erase_if(statements, [](const std::shared_ptr<PreparedStatement>& statement) {
            return statement.use_count() == 1 && !statement->busy;
        });
        entry = statements.empty() ? cache.erase(entry) : std::next(entry);
    }
}

// ---- Transaction -----------------------------------------------------------------------------

Transaction::Transaction(Connection& connection)
    : impl_(std::make_unique<Impl>(connection.impl_.get())) {
    impl_->connection->transactions.push_back(impl_.get());
}

Transaction::~Transaction() {
    if (impl_->connection == nullptr) {
        return;
    }
    impl_->rollbackQuietly();
    for (Query::Impl* q : impl_->connection->queries) {
        if (q->transaction == impl_.get()) {
            q->transaction = nullptr;
        }
    }
    unregister(impl_->connection->transactions, impl_.get());
}

bool Transaction::active() const {
    return impl_->handle != nullptr;
}

TransactionAccess Transaction::access() const {
    return impl_->access;
}

void Transaction::start(TransactionAccess access) {
    if (impl_->connection == nullptr || impl_->connection->attachment == nullptr) {
        throw DatabaseError("The connection is not open");
    }
    if (active()) {
        throw DatabaseError("The transaction is already active");
    }
    impl_->handle =
        startTransaction(impl_->connection->attachment, access == TransactionAccess::ReadOnly);
    impl_->access = access;
}

void Transaction::commit() {
    if (!active()) {
        throw DatabaseError("The transaction is not active");
    }
    impl_->closeCursors();
    fb::Status status;
    fb::translated("", [&] { impl_->handle->commit(&status); });
    impl_->handle = nullptr;
    ++impl_->connection->commitCount;
}

void Transaction::rollback() {
    if (!active()) {
        return;
    }
    impl_->closeCursors();
    fb::Status status;
    try {
        fb::translated("", [&] { impl_->handle->rollback(&status); });
    } catch (const DatabaseError&) {
        // The transaction is gone with its attachment; let the handle go and report the failure.
        impl_->handle->release();
        impl_->handle = nullptr;
        throw;
    }
    impl_->handle = nullptr;
}

void Transaction::Impl::closeCursors() {
    if (connection == nullptr) {
        return;
    }
    for (Query::Impl* q : connection->queries) {
        if (q->transaction == this) {
            q->closeCursor();
        }
    }
}

void Transaction::Impl::rollbackQuietly() {
    if (handle == nullptr) {
        return;
    }
    closeCursors();
    fb::Status status;
    try {
        handle->rollback(&status);
    } catch (const Firebird::FbException&) {
        handle->release();
    }
    handle = nullptr;
}

// ---- Query -----------------------------------------------------------------------------------

Query::Query(Connection& connection, Transaction& transaction)
    : impl_(std::make_unique<Impl>(connection.impl_.get(), transaction.impl_.get())) {
    impl_->connection->queries.push_back(impl_.get());
}

Query::~Query() {
    if (impl_->connection == nullptr) {
        return;
    }
    impl_->closeCursor();
    unregister(impl_->connection->queries, impl_.get());
}

void Query::setSql(std::string sql) {
    close();
    impl_->prepared.reset();
    impl_->positional = toPositional(sql);
    impl_->sql = std::move(sql);
    impl_->names.clear();
    impl_->slots.clear();
    for (const std::string& name : impl_->positional.names) {
        const auto found = std::find(impl_->names.begin(), impl_->names.end(), name);
        impl_->slots.push_back(static_cast<std::size_t>(found - impl_->names.begin()));
        if (found == impl_->names.end()) {
            impl_->names.push_back(name);
        }
    }
    impl_->values.assign(impl_->names.size(), Value());
    impl_->given.assign(impl_->names.size(), false);
}

const std::string& Query::sql() const {
    return impl_->sql;
}

Value& Query::param(std::string_view name) {
    const std::string key = upperName(name);
    const auto found = std::find(impl_->names.begin(), impl_->names.end(), key);
    if (found == impl_->names.end()) {
        throw DatabaseError("The statement has no parameter " + std::string(name));
    }
    const auto index = static_cast<std::size_t>(found - impl_->names.begin());
    impl_->given[index] = true;
    return impl_->values[index];
}

void Query::Impl::requireReady(const char* operation, bool values) const {
    if (connection == nullptr || connection->attachment == nullptr) {
        throw DatabaseError(std::string(operation) + ": the connection is not open");
    }
    if (transaction == nullptr || transaction->handle == nullptr) {
        throw DatabaseError(std::string(operation) + ": the transaction is not active");
    }
    if (sql.empty()) {
        throw DatabaseError(std::string(operation) + ": the query has no SQL text");
    }
    for (std::size_t i = 0; values && i < names.size(); ++i) {
        if (!given[i]) {
            throw DatabaseError(std::string(operation) + ": parameter " + names[i] +
                                " has no value");
        }
    }
}

void Query::Impl::prepare() {
    if (prepared == nullptr || prepared->busy) {
        prepared = connection->acquire(sql, positional.sql, transaction->handle);
    }
    if (prepared->inputCount() != slots.size()) {
        throw DatabaseError("The statement has " + std::to_string(prepared->inputCount()) +
                            " parameters but " + std::to_string(slots.size()) + " named ones");
    }
    outBuffer.assign(prepared->outputLength(), 0);
}

std::vector<Value> Query::Impl::boundValues() const {
    std::vector<Value> bound;
    bound.reserve(slots.size());
    for (const std::size_t slot : slots) {
        bound.push_back(values[slot]);
    }
    return bound;
}

void Query::Impl::clearRow() {
    row.assign(prepared != nullptr ? prepared->columns().size() : row.size(), Value());
}

void Query::Impl::fetch() {
    if (prepared->fetch(cursor, outBuffer)) {
        row = prepared->decodeRow(outBuffer, connection->attachment, transaction->handle);
        eof = false;
        return;
    }
    eof = true;
    closeCursor();
    clearRow();
}

void Query::Impl::closeCursor() {
    if (cursor != nullptr) {
        closeResultSet(cursor);
        prepared->busy = false;
    }
}

std::size_t Query::Impl::columnIndex(std::string_view name) const {
    if (prepared != nullptr) {
        if (const auto index = prepared->columnIndex(name))
            return *index;
    }
    throw DatabaseError("The result has no field " + std::string(name));
}

void Query::prepare() {
    impl_->requireReady("prepare", false);
    close();
    impl_->prepare();
}

void Query::open() {
    impl_->requireReady("open", true);
    close();
    impl_->prepare();
    ++impl_->connection->runCount;
    PreparedStatement& p = *impl_->prepared;
    if (p.isSelect()) {
        impl_->cursor = p.openCursor(impl_->connection->attachment, impl_->transaction->handle,
                                     impl_->boundValues());
        p.busy = true;
        impl_->active = true;
        impl_->fetch();
        return;
    }
    if (p.columns().empty()) {
        throw DatabaseError("open: the statement returns no rows; execSql runs it");
    }
    p.execute(impl_->connection->attachment, impl_->transaction->handle, impl_->boundValues(),
              impl_->outBuffer);
    impl_->row =
        p.decodeRow(impl_->outBuffer, impl_->connection->attachment, impl_->transaction->handle);
    impl_->active = true;
    impl_->eof = false;
}

bool Query::active() const {
    return impl_->active;
}

bool Query::eof() const {
    return impl_->eof;
}

void Query::next() {
    if (!impl_->active) {
        throw DatabaseError("next: the query is not open");
    }
    if (impl_->cursor != nullptr) {
        impl_->fetch();
    } else {
        impl_->eof = true;
        impl_->clearRow();
    }
}

const Value& Query::field(std::string_view name) const {
    const std::size_t index = impl_->columnIndex(name);
    return index < impl_->row.size() ? impl_->row[index] : nullValue();
}

std::size_t Query::fieldCount() const {
    return impl_->prepared != nullptr ? impl_->prepared->columns().size() : 0;
}

const std::string& Query::fieldName(std::size_t index) const {
    if (index >= fieldCount()) {
        throw DatabaseError("The result has no field number " + std::to_string(index));
    }
    return impl_->prepared->columns()[index].name;
}

const Value& Query::field(std::size_t index) const {
    if (index >= fieldCount()) {
        throw DatabaseError("The result has no field number " + std::to_string(index));
    }
    return index < impl_->row.size() ? impl_->row[index] : nullValue();
}

void Query::execSql() {
    impl_->requireReady("execSql", true);
    close();
    impl_->prepare();
    ++impl_->connection->runCount;
    PreparedStatement& p = *impl_->prepared;
    if (p.isSelect()) {
        throw DatabaseError("execSql: the statement is a SELECT; open() runs it");
    }
    impl_->affected = p.execute(impl_->connection->attachment, impl_->transaction->handle,
                                impl_->boundValues(), impl_->outBuffer);
    if (!p.columns().empty()) {
        impl_->row = p.decodeRow(impl_->outBuffer, impl_->connection->attachment,
                                 impl_->transaction->handle);
        impl_->eof = false;
    }
}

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

void Query::close() {
    impl_->closeCursor();
    impl_->active = false;
    impl_->eof = true;
    impl_->row.clear();
}

// ---- Creating databases ----------------------------------------------------------------------

void createDatabase(const std::string& path, const std::string& user, const std::string& password,
                    std::string_view ddlScript) {
    IAttachment* attachment = createDatabaseFile(path, user, password);
    try {
        runScript(attachment, ddlScript);
    } catch (...) {
        dropQuietly(attachment);
        throw;
    }
    detachQuietly(attachment);
}

}  // namespace pravec::data
