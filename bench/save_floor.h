#pragma once
// The floor of a save, shared by the benchmarks that save: the statements a save runs for a
// family, on the rows it wrote and with the values it wrote, run back to back in one transaction
// on a connection of their own without the window, committed once.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/connection.h"
#include "data/sql_text.h"
#include "pricing/price_data.h"
#include "raw_firebird.h"
#include "saving/family_state.h"
#include "saving/promotion_rows.h"
#include "saving/save_calculation.h"
#include "saving/writers.h"

namespace pravec::bench {

// A row of Produtos and its calculation record as the save left them, by column name in capitals.
struct SavedRow {
    std::map<std::string, data::Value> product, record;
};

inline std::map<std::string, data::Value> rowOf(data::Connection& c, const std::string& sql) {
    data::Transaction t(c);
    data::Query q(c, t);
    t.start();
    q.setSql(sql);
    q.open();
    std::map<std::string, data::Value> row;
    for (std::size_t i = 0; i < q.fieldCount(); ++i)
        row[data::upperName(q.fieldName(i))] = q.field(i);
    return row;
}

inline std::vector<SavedRow> savedRows(data::Connection& c, const std::vector<std::string>& codes) {
    std::vector<SavedRow> rows;
    for (const std::string& code : codes) {
        rows.push_back({rowOf(c, "select * from produtos where codigo = " + code),
                        rowOf(c, "select * from calculo where codigo = " + code)});
    }
    return rows;
}

// The rows of Tabela that a save wrote for these codes (the promotion rows of its 50 000 or
// 70 000 copy), as it left them.
inline std::vector<std::map<std::string, data::Value>> promotionRows(
    data::Connection& c, const std::vector<int>& codes) {
    std::vector<std::map<std::string, data::Value>> rows;
    for (const int code : codes)
        rows.push_back(rowOf(c, "select * from tabela where codigo = " + std::to_string(code)));
    return rows;
}

// What one save wrote, for its floor: the family's CAT when the save wrote it, the product row
// and calculation record of each row of the family, the promotion rows.
struct SavedFamily {
    int code = 0;
    bool cat = false;
    std::vector<SavedRow> rows;
    std::vector<std::map<std::string, data::Value>> promotions;
};

// The statements of one save without the window, on the rows it wrote and with the values it
// wrote: the check of the family's state, the family's CAT, the product row and the calculation
// record of each row of the family, the promotion rows, the promotion table's clean-up (within a
// preview, between a savepoint and its rollback), in a batch the read of what it leaves; in `t`,
// which is active.
inline void floorWrites(data::Connection& c, data::Transaction& t, const SavedFamily& saved,
                        bool inBatch, bool preview = false) {
    // First the check that the family is as it was loaded, its rows locked.
    saving::ReadFamilyState(c, t, saved.code, saved.code, true);
    data::Query q(c, t);
    auto run = [&](const char* sql, const std::map<std::string, data::Value>& values) {
        q.setSql(sql);
        for (const std::string& name : data::toPositional(sql).names)
            q.param(name) = values.at(name);
        q.execSql();
    };
    if (saved.cat) {
        std::map<std::string, data::Value> values{{"CAT", saved.rows.at(0).product.at("CAT")}};
        values["CODIGO"].setInt(saved.code);
        run(pricing::kFamilyCatSql, values);
    }
    for (const SavedRow& row : saved.rows) {
        run(saving::kProductRowPricesSql, row.product);
        run(saving::kCalculationHistorySql, row.record);
    }
    for (const auto& row : saved.promotions)
        run(saving::kPromotionRowSql, row);
    // A preview takes the clean-up back at once (its rows are every promotion row of the store).
    if (preview) {
        q.setSql(saving::kCleanUpSavepointSql);
        q.execSql();
    }
    run(saving::kCleanUpSql, {});
    if (preview) {
        q.setSql(saving::kCleanUpTakenBackSql);
        q.execSql();
    }
    // Last, in a batch, what the save leaves, which the run's next row of the family checks
    // against.
    if (inBatch)
        saving::ReadFamilyState(c, t, saved.code, saved.code, false);
}

// The save's statements in one read-write transaction, committed once.
inline void floorSave(data::Connection& c, const SavedFamily& saved) {
    data::Transaction t(c);
    t.start();
    floorWrites(c, t, saved, false);
    t.commit();
}

// The save's floor on Firebird's OO API alone (raw_firebird.h): the same statements, prepared
// once on an attachment of its own, run as floorSave runs them in one read-write transaction,
// committed once.
class RawSaveFloor {
  public:
    RawSaveFloor(const std::string& database, const std::string& user,
                 const std::string& password = "")
        : attachment_(database, user, password) {}

    void save(const SavedFamily& saved) {
        raw::Transaction t(attachment_);
        t.start(false);
        data::Value code;
        code.setInt(saved.code);
        for (raw::Statement* q : {&rows_, &newest_}) {
            q->set("CODIGO", code);
            q->set("REFERENCIA", code);
            q->readAll(t);
        }
        if (saved.cat) {
            cat_.set("CAT", saved.rows.at(0).product.at("CAT"));
            cat_.set("CODIGO", code);
            cat_.execute(t);
        }
        for (const SavedRow& row : saved.rows) {
            run(t, prices_, row.product);
            run(t, record_, row.record);
        }
        for (const auto& row : saved.promotions)
            run(t, promotion_, row);
        cleanUp_.execute(t);
        t.commit();
    }
    const data::Connection::Counts& counts() const { return attachment_.counts; }

  private:
    static void run(raw::Transaction& t, raw::Statement& q,
                    const std::map<std::string, data::Value>& values) {
        for (const std::string& name : q.names())
            q.set(name, values.at(name));
        q.execute(t);
    }

    raw::Attachment attachment_;
    raw::Statement rows_{attachment_, saving::kFamilyRowsLockedSql};
    raw::Statement newest_{attachment_, saving::kNewestEntrySql};
    raw::Statement cat_{attachment_, pricing::kFamilyCatSql};
    raw::Statement prices_{attachment_, saving::kProductRowPricesSql};
    raw::Statement record_{attachment_, saving::kCalculationHistorySql};
    raw::Statement promotion_{attachment_, saving::kPromotionRowSql};
    raw::Statement cleanUp_{attachment_, saving::kCleanUpSql};
};

}  // namespace pravec::bench
