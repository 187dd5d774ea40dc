/*
 * Keeps the batch rows in a vector and reports each change through Changed; AfterPost follows only
 * where a single row was stored.
 */
#include "batch/list_table.h"

namespace pravec::batch {

void ListTable::append(ListRecord r) {
    rows_.push_back(std::move(r));
    // Changed runs first, so AfterPost finds the listeners already told of the new row.
    changed();
    posted();
}

void ListTable::store(int i, ListRecord r) {
    rows_.at(static_cast<std::size_t>(i)) = std::move(r);
    changed();
    posted();
}

void ListTable::erase(int i) {
    // An index out of range is ignored here, whereas store raises std::out_of_range.
    if (i < 0 || i >= count())
        return;
    rows_.erase(rows_.begin() + i);
    changed();
}

void ListTable::clear() {
    rows_.clear();
    changed();
}

void ListTable::replace(std::vector<ListRecord> rows) {
    rows_ = std::move(rows);
    changed();
}

void ListTable::posted() {
    if (AfterPost)
        AfterPost();
}

void ListTable::changed() {
    if (Changed)
        Changed();
}

}  // namespace pravec::batch
