#pragma once
// The floor of a batch run on Firebird's OO API alone (raw_firebird.h): every statement prepared
// once on an attachment of its own, run as the data layer's floor in bench_batch.cpp runs them.
//
// A run ("Executar"): the reads in a read-only transaction started once and kept, as the window
// keeps its reads' one; per row the family as the row finds it, then calculated, the reads of a
// product load as a batch loads it (the product row, its calculation record, the promotion
// panel's family, the promotion table's entry of each copy, the family's state) and, for a row
// that saves, the writes of its save in a read-write transaction of their own, committed (the
// family's state locked, the CAT when the save wrote it, the product row and the calculation
// record of each row of the family, the promotion row of a product calculated automatically,
// the promotion table's clean-up, what the save leaves); price-only, the row's prices, then the
// family's state locked, the six prices and what they leave in a read-write transaction,
// committed.
//
// A preview ("Simular", calculated mode): the whole list in one read-write transaction that is
// rolled back, each row between a savepoint and its rollback: per row the family as the row
// finds it, the row's prices before, the reads of a product load, for a row that saves the
// writes of its save (the clean-up taken back at a savepoint of its own), the row's prices
// after.
//
// Cost per row: the statements above (about twenty for a saved family of three rows); a run's
// saved row one read-write start and one commit, a preview none: one read-write start for the
// whole list.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "batch/run.h"
#include "product/product_loader.h"
#include "raw_firebird.h"
#include "save_floor.h"
#include "saving/family_state.h"
#include "saving/product_prices.h"
#include "saving/promotion_rows.h"
#include "saving/save_calculation.h"
#include "saving/writers.h"

namespace pravec::bench {

// One row of the list for the floor: the product, the codes of its family, and, for a row that
// saved (in a preview: that the run it stands for saved), what the run wrote.
struct FloorRow {
    const SavedFamily* written = nullptr;
    const std::vector<std::string>* family = nullptr;
    bool saved = false;
};

class RawBatchFloor {
  public:
    RawBatchFloor(const std::string& database, const std::string& user)
        : attachment_(database, user) {}

    // A run of the list, calculated or price-only.
    void run(const std::vector<FloorRow>& rows, bool priceOnly) {
        if (reads_.get() == nullptr)
            reads_.start(true);
        for (const FloorRow& row : rows) {
            const int code = row.written->code;
            familyState(reads_, code, familyRows_);
            if (priceOnly) {
                read(reads_, rowPrices_, code);
                raw::Transaction t(attachment_);
                t.start(false);
                familyState(t, code, familyRowsLocked_);
                write(t, sixPrices_, row.written->rows.at(0).product);
                familyState(t, code, familyRows_);
                t.commit();
                continue;
            }
            const bool automatic = load(reads_, code, *row.family);
            if (!row.saved)
                continue;
            raw::Transaction t(attachment_);
            t.start(false);
            save(t, *row.written, automatic, false);
            t.commit();
        }
    }

    void preview(const std::vector<FloorRow>& rows) {
        raw::Transaction t(attachment_);
        t.start(false);
        for (const FloorRow& row : rows) {
            const int code = row.written->code;
            familyState(t, code, familyRows_);
            rowSavepoint_.execute(t);
            read(t, rowPrices_, code);
            const bool automatic = load(t, code, *row.family);
            if (row.saved)
                save(t, *row.written, automatic, true);
            read(t, rowPrices_, code);
            rowRollback_.execute(t);
        }
        t.rollback();
    }
    const data::Connection::Counts& counts() const { return attachment_.counts; }

  private:
    // Binds `code` to the read's one parameter, as the program does, and reads every row.
    void read(raw::Transaction& t, raw::Statement& q, int code) {
        bind(q, code);
        q.readAll(t);
    }
    static void bind(raw::Statement& q, int code) {
        data::Value value;
        value.setInt(code);
        q.set("CODIGO", value);
    }
    void familyState(raw::Transaction& t, int code, raw::Statement& rows) {
        data::Value value;
        value.setInt(code);
        for (raw::Statement* q : {&rows, &newestEntry_}) {
            q->set("CODIGO", value);
            q->set("REFERENCIA", value);
            q->readAll(t);
        }
    }
    // The reads of a product load in a batch; true when the product is calculated automatically.
    bool load(raw::Transaction& t, int code, const std::vector<std::string>& family) {
        bool automatic = false;
        bind(productRow_, code);
        for (productRow_.open(t); productRow_.fetch();)
            automatic = productRow_.text(calcAuto_) == "SIM";
        read(t, calculationRecord_, code);
        read(t, promotionPanel_, code);
        for (const std::string& member : family) {
            if (const int copy = std::stoi(member); copy != code)
                read(t, inPromotionTable_, copy);
        }
        familyState(t, code, familyRows_);
        return automatic;
    }
    // The writes of a row's save; within a preview the clean-up is taken back at once.
    void save(raw::Transaction& t, const SavedFamily& saved, bool automatic, bool preview) {
        familyState(t, saved.code, familyRowsLocked_);
        if (saved.cat) {
            data::Value code;
            code.setInt(saved.code);
            cat_.set("CAT", saved.rows.at(0).product.at("CAT"));
            cat_.set("CODIGO", code);
            cat_.execute(t);
        }
        for (const SavedRow& row : saved.rows) {
            write(t, productPrices_, row.product);
            write(t, calculationHistory_, row.record);
        }
        if (automatic) {
            for (const auto& row : saved.promotions)
                write(t, promotionRow_, row);
        }
        if (preview)
            cleanUpSavepoint_.execute(t);
        cleanUp_.execute(t);
        if (preview)
            cleanUpRollback_.execute(t);
        familyState(t, saved.code, familyRows_);
    }
    static void write(raw::Transaction& t, raw::Statement& q,
                      const std::map<std::string, data::Value>& values) {
        for (const std::string& name : q.names())
            q.set(name, values.at(name));
        q.execute(t);
    }

    raw::Attachment attachment_;
    raw::Transaction reads_{attachment_};
    raw::Statement familyRows_{attachment_, saving::kFamilyRowsSql};
    raw::Statement familyRowsLocked_{attachment_, saving::kFamilyRowsLockedSql};
    raw::Statement newestEntry_{attachment_, saving::kNewestEntrySql};
    raw::Statement rowPrices_{attachment_, saving::kProductPricesSql};
    raw::Statement productRow_{attachment_, product::kProductRowSql};
    unsigned calcAuto_ = productRow_.column("CALC_AUTO");
    raw::Statement calculationRecord_{attachment_, product::kCalculationRecordSql};
    raw::Statement promotionPanel_{attachment_, saving::kPromotionFamilySql};
    raw::Statement inPromotionTable_{attachment_, saving::kInPromotionSql};
    raw::Statement cat_{attachment_, pricing::kFamilyCatSql};
    raw::Statement productPrices_{attachment_, saving::kProductRowPricesSql};
    raw::Statement calculationHistory_{attachment_, saving::kCalculationHistorySql};
    raw::Statement promotionRow_{attachment_, saving::kPromotionRowSql};
    raw::Statement cleanUp_{attachment_, saving::kCleanUpSql};
    raw::Statement sixPrices_{attachment_, saving::kSixPricesSql};
    raw::Statement rowSavepoint_{attachment_, batch::kPreviewRowSql};
    raw::Statement rowRollback_{attachment_, batch::kPreviewRowTakenBackSql};
    raw::Statement cleanUpSavepoint_{attachment_, saving::kCleanUpSavepointSql};
    raw::Statement cleanUpRollback_{attachment_, saving::kCleanUpTakenBackSql};
};

}  // namespace pravec::bench
