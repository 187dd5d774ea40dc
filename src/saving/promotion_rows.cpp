/*
 * Runs the single statements that move copies in and out of Tabela, store their sale quantities
 * and read a product family back. Reads finish and close their query before they return, and the
 * copied values are handed to the write or to the caller. Writes go through WriteAtOnce, except
 * the promotion row of a save, which joins the transaction it is given.
 */
#include "saving/promotion_rows.h"

#include <array>
#include <cmath>

#include "saving/immediate_write.h"

namespace pravec::saving {

namespace {

const char* const kStore = "TELURA";

// Binds an amount as whole hundredths with scale -2, so 12.34 goes out as 1234 and no binary
// fraction reaches the column. llround takes a half away from zero.
void bindNumber(data::Value& v, double amount) {
    v.setScaled(std::llround(amount * 100), -2);
}

}  // namespace

bool PutCopyIntoPromotion(data::Database& database, const std::string& promotion, int code) {
    data::Query& q = database.read(kPromotionCopySql);
    q.param("Codigo").setInt(code);
    q.open();
    if (q.eof()) {
        q.close();
        return false;
    }
    // The fields are kept as data::Value rather than as numbers and so pass into the insert
    // without a conversion here. They must be taken before the close below, because the write uses
    // them after the read has ended.
    std::array<data::Value, 4> quantities;
    std::array<data::Value, 4> prices;
    for (std::size_t i = 0; i < 4; ++i) {
        quantities[i] = q.field("quant" + std::to_string(i + 1));
        prices[i] = q.field("vorta" + std::to_string(i + 1));
    }
    const data::Value reference = q.field("Codigo_Referencia");
    q.close();

    WriteAtOnce(database, [&](data::Query& w) {
        w.setSql(kPromotionEntrySql);
        for (std::size_t i = 0; i < 4; ++i) {
            w.param("Quant" + std::to_string(i + 1)) = quantities[i];
            w.param("Valor" + std::to_string(i + 1)) = prices[i];
        }
        w.param("Codigo").setInt(code);
        w.param("Promocao").setString(promotion);
        w.param("CodRef") = reference;
        w.execSql();
    });
    return true;
}

void TakeCopyOutOfPromotion(data::Database& database, int code, std::optional<int> cod80) {
    WriteAtOnce(database, [&](data::Query& w) {
        // The text and the parameters are chosen by the same condition: Cod80 exists only in the
        // longer statement. One statement for both codes means that both rows go or neither does.
        w.setSql(cod80 ? kPromotionExitWith80Sql : kPromotionExitSql);
        w.param("Codigo").setInt(code);
        if (cod80)
            w.param("Cod80").setInt(*cod80);
        w.execSql();
    });
}

void WriteCopyQuantities(data::Database& database, int code, const std::array<int, 4>& quantities) {
    // The two statements name their parameters differently (Quant1 and Codigo for the procedure,
    // pQuant1 and pCodigo for the update), so the prefix and the code's name must follow the same
    // flag as the text.
    const bool headStore = database.IsHeadStoreDatabase();
    WriteAtOnce(database, [&](data::Query& w) {
        w.setSql(headStore ? kHeadStoreQuantitiesSql : kPromotionQuantitiesSql);
        const char* prefix = headStore ? "Quant" : "pQuant";
        for (std::size_t i = 0; i < quantities.size(); ++i)
            w.param(prefix + std::to_string(i + 1)).setInt(quantities[i]);
        w.param(headStore ? "Codigo" : "pCodigo").setInt(code);
        w.execSql();
    });
}

bool IsInPromotionTable(data::Database& database, int code) {
    database.beginReads();
    data::Query& q = database.innerReadQuery;
    q.close();
    q.setSql(kInPromotionSql);
    q.param("Codigo").setInt(code);
    q.open();
    const bool in = !q.eof();
    q.close();
    return in;
}

std::vector<FamilyCopy> ReadPromotionFamily(data::Database& database, int reference) {
    std::vector<FamilyCopy> rows;
    data::Query& q = database.read(kPromotionFamilySql);
    q.param("Codigo").setInt(reference);
    q.open();
    // The columns' places, found once for all the rows.
    const std::size_t codigo = q.fieldIndex("Codigo");
    const std::size_t vorta1 = q.fieldIndex("Vorta1");
    const std::size_t vorta2 = q.fieldIndex("Vorta2");
    // The size is taken from FamilyCopy::quantities, so the places found here and the loop that
    // fills each row cannot differ in length.
    std::array<std::size_t, std::tuple_size_v<decltype(FamilyCopy::quantities)>> quant{};
    for (std::size_t i = 0; i < quant.size(); ++i)
        quant[i] = q.fieldIndex("Quant" + std::to_string(i + 1));
    const std::size_t estoque = q.fieldIndex("Estoque_Atual");
    for (; !q.eof(); q.next()) {
        FamilyCopy& r = rows.emplace_back();
        r.code = q.field(codigo).asInt();
        r.prices = {q.field(vorta1).asDouble(), q.field(vorta2).asDouble()};
        for (std::size_t i = 0; i < r.quantities.size(); ++i)
            r.quantities[i] = q.field(quant[i]).asInt();
        r.stock = q.field(estoque).asDouble();
    }
    q.close();
    return rows;
}

void UpsertPromotionRow(data::Database& database, data::Transaction& transaction,
                        const PromotionRow& row) {
    // The query lives on the caller's transaction and nothing is committed here, so the row stands
    // or falls with the rest of the save.
    data::Query q(database.AIBZEPH, transaction);
    q.setSql(kPromotionRowSql);
    q.param("promocao").setString(row.write.tableName);
    q.param("loja").setString(kStore);
    for (std::size_t i = 0; i < 4; ++i) {
        bindNumber(q.param("valor" + std::to_string(i + 1)), row.write.prices[i]);
        q.param("quant" + std::to_string(i + 1)).setInt(row.write.quantities[i]);
    }
    q.param("codigo").setInt(row.write.code);
    q.param("classe").setString(row.classe);
    q.param("nome").setString(row.nome);
    q.param("filo").setString(row.filo);
    q.param("codref").setInt(row.reference);
    q.execSql();
}

void WriteBatchTitleRow(data::Database& database, int code, int reference) {
    // The range test comes second and overrides the first choice: 6123456 / 1000000 gives 6 and so
    // "60000", even if the code equals its reference. Code 1234567 gets "INDICAR" when it is its
    // own reference and an empty promotion otherwise.
    std::string promotion = code == reference ? "INDICAR" : "";
    if (code >= 5000000 && code <= 9999999)
        promotion = std::to_string(code / 1000000) + "0000";
    WriteAtOnce(database, [&](data::Query& w) {
        w.setSql(kTitleRowSql);
        w.param("promocao").setString(promotion);
        w.param("loja").setString(kStore);
        w.param("codigo").setInt(code);
        w.param("codref").setInt(reference);
        w.param("titulo").setString("CALCULO EM LOTE");
        w.execSql();
    });
}

}  // namespace pravec::saving
