/*
 * Turns rows streamed as values into INSERT statements run inside one shared transaction.
 * RowWriter fills its query's parameters in column order, and end() runs the insert and reports it
 * to Batch. Batch commits by row count, so finish() has to follow the last row.
 */
#include "rows.h"

#include "data/database_error.h"

namespace pravec::demo {

Batch::Batch(data::Connection& connection) : connection_(connection), transaction_(connection) {
    transaction_.start();
}

void Batch::rowWritten() {
    if (++rows_ % kRowsPerCommit == 0) {
        transaction_.commit();
        transaction_.start();
    }
}

void Batch::finish() {
    transaction_.commit();
}

RowWriter::RowWriter(Batch& batch, std::string_view table,
                     std::initializer_list<std::string_view> columns)
    : batch_(batch), query_(batch.connection(), batch.transaction()) {
    std::string names;
    std::string params;
    for (std::string_view c : columns) {
        names += (names.empty() ? "" : ", ") + std::string(c);
        params += (params.empty() ? ":" : ", :") + std::string(c);
    }
    query_.setSql("INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + params + ")");
    for (std::string_view c : columns) {
        // Each value is reached by position from here on, so the query must keep this SQL while
        // the writer lives.
        values_.push_back(&query_.param(c));
    }
}

data::Value& RowWriter::next() {
    if (column_ == values_.size()) {
        throw data::DatabaseError("Mais valores que colunas em " + query_.sql());
    }
    return *values_[column_++];
}

void RowWriter::end() {
    if (column_ != values_.size()) {
        throw data::DatabaseError("Menos valores que colunas em " + query_.sql());
    }
    // Reset first, so the writer is back at the first column even if the insert throws.
    column_ = 0;
    query_.execSql();
    batch_.rowWritten();
}

}  // namespace pravec::demo
