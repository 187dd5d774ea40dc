#pragma once
// The statements of a product load on Firebird's OO API alone, for the floors beneath the data
// layer (raw_firebird.h).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "product/product_loader.h"
#include "raw_firebird.h"
#include "saving/family_state.h"
#include "saving/promotion_rows.h"

namespace pravec::bench {

// One database of a load's floor on Firebird's OO API alone (raw_firebird.h): the statements of
// a product load that run there, prepared once, in a read-only transaction kept open, as the
// window keeps its reads' one. The promotion panel's statement reads the family of the product
// row's reference, and the check of a copy runs once for every copy (a code of 5 000 000 or
// more) that it read; after the product row, the family's state for the save's check. The
// statements are the program's texts (product/product_loader.h, saving/promotion_rows.h).
struct RawLoadFloor {
    RawLoadFloor(const std::string& path, const std::string& user,
                 const std::vector<const char*>& statements)
        : attachment(path, user) {
        transaction.start(true);
        for (const char* sql : statements)
            queries.push_back(
                {sql, std::make_unique<raw::Statement>(attachment, sql, &transaction)});
        rows = std::make_unique<raw::Statement>(attachment, saving::kFamilyRowsSql, &transaction);
        newest =
            std::make_unique<raw::Statement>(attachment, saving::kNewestEntrySql, &transaction);
    }
    void run(int code, std::size_t first = 0, std::size_t last = SIZE_MAX) {
        data::Value value;
        std::vector<std::int64_t> copies;
        std::int64_t family = code;
        bool readRow = false;
        for (std::size_t i = first; i < std::min(last, queries.size()); ++i) {
            const std::string_view sql = queries[i].sql;
            raw::Statement& q = *queries[i].query;
            if (sql == saving::kInPromotionSql) {
                for (const std::int64_t copy : copies) {
                    value.setInt(copy);
                    q.set("CODIGO", value);
                    q.readAll(transaction);
                }
                continue;
            }
            value.setInt(sql == saving::kPromotionFamilySql ? family : code);
            q.set("CODIGO", value);
            if (sql == product::kProductRowSql) {
                readRow = true;
                for (q.open(transaction); q.fetch();)
                    family = q.integer(1);  // Codigo_Referencia
                continue;
            }
            if (sql == saving::kPromotionFamilySql) {
                copies.clear();
                for (q.open(transaction); q.fetch();) {
                    if (const std::int64_t c = q.integer(0); c >= 5000000)
                        copies.push_back(c);
                }
                continue;
            }
            q.readAll(transaction);
        }
        if (!readRow)
            return;
        // The family's state as loaded, for the save's check.
        value.setInt(code);
        data::Value reference;
        reference.setInt(family);
        for (raw::Statement* q : {rows.get(), newest.get()}) {
            q->set("CODIGO", value);
            q->set("REFERENCIA", reference);
            q->readAll(transaction);
        }
    }

    struct Statement {
        std::string_view sql;
        std::unique_ptr<raw::Statement> query;
    };
    raw::Attachment attachment;
    raw::Transaction transaction{attachment};
    std::vector<Statement> queries;
    std::unique_ptr<raw::Statement> rows, newest;
};

}  // namespace pravec::bench
