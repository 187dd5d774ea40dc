/*
 * Turns a typed product code or a spreadsheet line into rows of the batch list. Both loads hold a
 * Lookup while the one query object reads, let batch/loading.h run the statements, and post the
 * grid's pending edit before rows are appended. Lookup works on the loader's own transaction and
 * query, so only one can be in progress at a time.
 */
#include "batch/list_loader.h"

#include <optional>

#include "batch/loading.h"
#include "platform/error.h"

namespace pravec::batch {

using F = ListField;

// Starts the lookup's transaction (read-only) and ends it when the lookup is done, however it
// ends.
class ListLoader::Lookup {
  public:
    explicit Lookup(ListLoader& loader) : t_(loader.tra_) {
        // The query is closed before its transaction ends, and a transaction still active is ended
        // before the new start.
        loader.qry_.close();
        if (t_.active())
            t_.rollback();
        t_.start(data::TransactionAccess::ReadOnly);
    }
    ~Lookup() {
        try {
            t_.rollback();
        } catch (const std::exception&) {
            // The attachment is gone; the next lookup reports it.
        }
    }
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;

  private:
    data::Transaction& t_;
};

ListLoader::ListLoader(toolkit::Application& app, data::Connection& connection, ListTable& list,
                       View view)
    : app_(app), list_(list), view_(view), tra_(connection), qry_(connection, tra_) {}

int ListLoader::Percentual() const {
    try {
        return parseInteger(view_.eValor.text());
    } catch (const ConvertError&) {
        return 0;
    }
}

bool ListLoader::AdicionarCodigo(const std::string& store) {
    toolkit::Control& eCodigo = view_.eCodigo;
    // An empty box is no number: the conversion error goes to the error handler.
    const int code = parseInteger(eCodigo.text());
    // The text is converted before this, so a bad code starts no transaction.
    const Lookup lookup(*this);
    std::optional<ListRecord> row = TypedCodeRow(qry_, code);
    if (!row) {
        app_.dialogs().error("Código não encontrado");
        eCodigo.setFocus();
        eCodigo.selectAll();
        return false;
    }
    toolkit::Grid& grid = view_.DBGrid1.grid();
    grid.post();
    ListRecord& r = *row;
    r.set(F::Perc, Percentual());
    r.set(F::Empresa, store);
    list_.append(std::move(r));
    // The row must be in the list first: with 4 rows before, count() is now 5 and the new row is
    // number 4.
    grid.setCurrent(list_.count() - 1, grid.col());
    eCodigo.setFocus();
    eCodigo.selectAll();
    return true;
}

void ListLoader::ExpandirReferencia(const config::ImportLayout& layout, int code,
                                    const std::string& store, const CellReader& cell,
                                    bool previousPriceMode) {
    const Lookup lookup(*this);
    if (!OpenFamily(qry_, layout, code)) {
        app_.dialogs().error("Código " + std::to_string(code) + " não encontrado");
        return;
    }
    view_.DBGrid1.grid().post();
    // Percentual is read once here, so the rows of one family share the same percentage.
    AppendFamilyRows(qry_, layout, code, store, cell, previousPriceMode, Percentual(), list_);
}

}  // namespace pravec::batch
