#pragma once
// "Tirar Tabela" of the batch window: the products of a list out of a promotion table
// ("50.000" ... "90.000") or, with "TODAS", out of all of them, in the database of the connection
// it is given (the main window's store), after the clerk's confirmation. The list's codes are the
// reference codes; a family's entry of its own code stays.
//
// Cost: one DELETE per row of the list (prepared once per connection: the text is the same for
// every row), each in a read-write transaction of its own, committed before the next row. A
// database error stops at its row with a message; the rows before keep their removal.

#include <string>
#include <vector>

#include "batch/list_record.h"
#include "data/connection.h"
#include "toolkit/application.h"

namespace pravec::batch {

// The statement that takes a family out of `table` ("TODAS", "50.000" ... "90.000"); empty for a
// table not on the menu.
std::string TableRemovalSql(const std::string& table);

class TableRemoval {
  public:
    TableRemoval(toolkit::Application& app, data::Connection& connection);

    // Drops the menu PopupMenu1 down under `button`; its items "TODAS", "50.000" ... "90.000"
    // call RemoverDaTabela with `rows` and `store`.
    void Menu(const toolkit::Control& button, const std::vector<ListRecord>& rows,
              const std::string& store);

    // Takes the products of `rows` out of `table` in the database of `store` (named in the
    // question) and tells how many of them left the table. A table not on the menu does nothing.
    void RemoverDaTabela(const std::string& table, const std::vector<ListRecord>& rows,
                         const std::string& store);

  private:
    toolkit::Application& app_;
    data::Transaction tra_;
    data::Query qry_;
};

}  // namespace pravec::batch
