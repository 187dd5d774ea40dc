// bench_sheet_floor: the database work of a pravec-sheet run that loads one product at the head
// store, done by a small program on Firebird's OO API alone (raw_firebird.h), the floor of
// bench_sheet_process. It attaches the head store's database (the login) and the support
// database, reads the activation's standard price points and rights there in a read-only
// transaction, then the product load's statements on the head store's database in another, and
// ends; it prints what it ran as the data layer counts it: "statements read-only read-write
// commits".
//
//     bench_sheet_floor HEAD_STORE_DATABASE SUPPORT_DATABASE USER CODE

#include <cstdio>
#include <exception>
#include <string>

#include "data/permissions.h"
#include "pricing/price_data.h"
#include "raw_load_floor.h"

int main(int argc, char** argv) {
    using namespace pravec;
    using namespace pravec::bench;
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s HEAD_STORE_DATABASE SUPPORT_DATABASE USER CODE\n", argv[0]);
        return 2;
    }
    try {
        RawLoadFloor head(argv[1], argv[3],
                          {product::kLastCalculationUserSql, product::kHeadStorePricesSql,
                           product::kProductRowSql, product::kCalculationRecordSql,
                           saving::kPromotionFamilySql, saving::kInPromotionSql});
        raw::Attachment support(argv[2], argv[3]);
        {
            raw::Transaction t(support);
            t.start(true);
            data::Value right;
            right.setString("PERMISSAO_CALCULO");
            for (const char* sql : {pricing::kStandardPricesSql, data::kRightSql, data::kRightSql,
                                    data::kPromotionRightSql, data::kRightSql}) {
                raw::Statement q(support, sql, &t);
                q.set("NOME", right);
                q.readAll(t);
            }
        }
        head.run(std::stoi(argv[4]));
        data::Connection::Counts counts = head.attachment.counts;
        counts += support.counts;
        std::printf("%zu %zu %zu %zu\n", counts.statements, counts.readOnlyStarts,
                    counts.readWriteStarts, counts.commits);
        return 0;
    } catch (const Firebird::FbException& e) {
        char text[512];
        raw::master()->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
        std::fprintf(stderr, "bench_sheet_floor: %s\n", text);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_sheet_floor: %s\n", e.what());
    }
    return 1;
}
