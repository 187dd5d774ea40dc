#pragma once
// The floor of a batch preview ("Simular", calculated mode) on Firebird's OO API alone
// (raw_firebird.h): every statement prepared once on an attachment of its own, the whole list in
// one read-write transaction that is rolled back, each row between a savepoint and its rollback.
// Per row: the family as the row finds it, the row's prices before, the reads of a product load
// as a batch loads it (the product row, its calculation record, the promotion panel's family, the
// promotion table's entry of each copy, the family's state), for a row that saves the writes of
// its save (the family's state locked, the CAT when the save wrote it, the product row and the
// calculation record of each row of the family, the promotion row of a product calculated
// automatically, the promotion table's clean-up taken back at a savepoint of its own, what the
// save leaves), the row's prices after.
//
// Cost per row: the statements above (about twenty for a saved family of three rows), no
// transaction start, no commit; one read-write start for the whole list.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "raw_firebird.h"
#include "save_floor.h"
#include "saving/family_state.h"
#include "support/program_statements.h"

namespace pravec::bench {

// One row of the list for the floor: the product, the codes of its family, and, for a row the
// preview saved, what the run it stands for wrote.
struct PreviewedRow {
    const SavedFamily* written = nullptr;
    const std::vector<std::string>* family = nullptr;
    bool saved = false;
};

class RawPreviewFloor {
  public:
    RawPreviewFloor(const std::string& database, const std::string& user)
        : user_(user), attachment_(database, user) {}

    void preview(const std::vector<PreviewedRow>& rows) {
        raw::Transaction t(attachment_);
        t.start(false);
        for (const PreviewedRow& row : rows) {
            const int code = row.written->code;
            familyState(t, code, familyRows_);
            rowSavepoint_.execute(t);
            read(t, rowPrices_, code);
            const bool automatic = load(t, code, *row.family);
            if (row.saved)
                save(t, *row.written, automatic);
            read(t, rowPrices_, code);
            rowRollback_.execute(t);
        }
        t.rollback();
    }
    const data::Connection::Counts& counts() const { return attachment_.counts; }

  private:
    // Sets every parameter of `q` as the program binds it for `code`, and reads every row.
    void read(raw::Transaction& t, raw::Statement& q, int code) {
        bind(q, code);
        q.readAll(t);
    }
    void bind(raw::Statement& q, int code) {
        for (const std::string& name : q.names())
            q.set(name, testsupport::programValue(name, code, user_));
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
    void save(raw::Transaction& t, const SavedFamily& saved, bool automatic) {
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
        cleanUpSavepoint_.execute(t);
        cleanUp_.execute(t);
        cleanUpRollback_.execute(t);
        familyState(t, saved.code, familyRows_);
    }
    static void write(raw::Transaction& t, raw::Statement& q,
                      const std::map<std::string, data::Value>& values) {
        for (const std::string& name : q.names())
            q.set(name, values.at(name));
        q.execute(t);
    }

    std::string user_;
    raw::Attachment attachment_;
    raw::Statement familyRows_{attachment_, saving::kFamilyStateStatements.rows};
    raw::Statement familyRowsLocked_{attachment_, saving::kFamilyStateStatements.rowsLocked};
    raw::Statement newestEntry_{attachment_, saving::kFamilyStateStatements.newestEntry};
    raw::Statement rowPrices_{attachment_, testsupport::programStatement("prices of a batch row")};
    raw::Statement productRow_{attachment_, testsupport::programStatement("product row")};
    unsigned calcAuto_ = productRow_.column("CALC_AUTO");
    raw::Statement calculationRecord_{attachment_,
                                      testsupport::programStatement("calculation record")};
    raw::Statement promotionPanel_{attachment_, testsupport::programStatement("promotion panel")};
    raw::Statement inPromotionTable_{attachment_,
                                     testsupport::programStatement("in a promotion table")};
    raw::Statement cat_{attachment_, testsupport::programStatement("family CAT")};
    raw::Statement productPrices_{attachment_, testsupport::programStatement("product prices")};
    raw::Statement calculationHistory_{attachment_,
                                       testsupport::programStatement("calculation history")};
    raw::Statement promotionRow_{attachment_,
                                 testsupport::programStatement("promotion row of a save")};
    raw::Statement cleanUp_{attachment_, testsupport::programStatement("promotion clean-up")};
    raw::Statement rowSavepoint_{attachment_, "SAVEPOINT linha_simulacao"};
    raw::Statement rowRollback_{attachment_, "ROLLBACK TO SAVEPOINT linha_simulacao"};
    raw::Statement cleanUpSavepoint_{attachment_, "SAVEPOINT limpeza_tabela"};
    raw::Statement cleanUpRollback_{attachment_, "ROLLBACK TO SAVEPOINT limpeza_tabela"};
};

}  // namespace pravec::bench
