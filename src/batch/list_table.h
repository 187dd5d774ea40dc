#pragma once
// The batch list (csDados): the rows of the batch window in list order, without a key (a code
// may occur in several rows). Storing a row (appending it or storing its changes) runs
// AfterPost; every change of the rows runs Changed, so that the grid that shows them follows.

#include <functional>
#include <vector>

#include "batch/list_record.h"

namespace pravec::batch {

class ListTable {
  public:
    const std::vector<ListRecord>& rows() const { return rows_; }
    int count() const { return static_cast<int>(rows_.size()); }
    bool empty() const { return rows_.empty(); }
    const ListRecord& row(int i) const { return rows_.at(static_cast<std::size_t>(i)); }

    // Appends a row and stores it.
    void append(ListRecord r);
    // Stores the changes of row i.
    void store(int i, ListRecord r);
    void erase(int i);
    void clear();
    // Replaces every row (a list file was loaded); nothing is stored row by row.
    void replace(std::vector<ListRecord> rows);

    std::function<void()> AfterPost;
    std::function<void()> Changed;

  private:
    void posted();
    void changed();
    std::vector<ListRecord> rows_;
};

}  // namespace pravec::batch
