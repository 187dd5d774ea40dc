#pragma once
// The statements of the promotion tables, apart from the promotion panel's controls: the rows of
// Tabela that put a copy into a promotion or take it out, the copies' sale quantities, the check
// of a copy, the family the panel shows, the save's promotion row and the batch's title row.
// Plain values in, plain rows out; nothing here knows a control.
//
// A write of its own is one statement in a read-write transaction that is committed at once
// (WriteAtOnce); a read runs in the reads' read-only transaction (Database::read), with no round
// trip of its own for a transaction. A database error goes on to the caller.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/database.h"
#include "saving/table_write.h"

namespace pravec::saving {

// The statements of the functions below.
inline constexpr const char* kPromotionCopySql =
    "Select codigo, vorta1, vorta2, vorta3, vorta4, quant1, quant2, quant3, quant4, "
    "Codigo_Referencia from produtos where codigo = :Codigo";
inline constexpr const char* kPromotionEntrySql =
    "Insert Into Tabela (Quant1, Quant2, Quant3, Quant4, Valor1, Valor2, Valor3, Valor4, Codigo, "
    "Promocao, CodRef, loja) Values (:Quant1, :Quant2, :Quant3, :Quant4, :Valor1, :Valor2, "
    ":Valor3, :Valor4, :Codigo, :Promocao, :CodRef, 'TELURA')";
inline constexpr const char* kPromotionExitSql = "Delete From Tabela Where Codigo = :Codigo";
inline constexpr const char* kPromotionExitWith80Sql =
    "Delete From Tabela Where Codigo in (:Codigo, :Cod80)";
inline constexpr const char* kPromotionQuantitiesSql =
    "update produtos set quant1 = :pQuant1, quant2 = :pQuant2, quant3 = :pQuant3, quant4 = "
    ":pQuant4 where codigo = :pCodigo";
inline constexpr const char* kHeadStoreQuantitiesSql =
    "execute procedure produtos_atualiza_quant(:Codigo, :Quant1, :Quant2, :Quant3, :Quant4)";
inline constexpr const char* kPromotionRowSql =
    "Update or insert into tabela (promocao, loja, valor1, valor2, valor3, valor4, quant1, "
    "quant2, quant3, quant4, codigo, classe, nome, filo, codref) values (:promocao, :loja, "
    ":valor1, :valor2, :valor3, :valor4, :quant1, :quant2, :quant3, :quant4, :codigo, :classe, "
    ":nome, :filo, :codref) matching (codigo)";
inline constexpr const char* kTitleRowSql =
    "Update or insert into tabela (promocao, loja, codigo, codref, titulo) values (:promocao, "
    ":loja, :codigo, :codref, :titulo) matching (codigo)";
inline constexpr const char* kInPromotionSql =
    "Select Codigo From Tabela Where (Promocao in ('50000','60000','70000','80000','90000')) and "
    "(Codigo = :Codigo)";
inline constexpr const char* kPromotionFamilySql =
    " Select Codigo, Vorta1, Vorta2, Vorta3, Vorta4, Quant1, Quant2, Quant3, Quant4, "
    "Estoque_Atual From Produtos Where Codigo_Referencia = :Codigo";

// Puts the copy `code` into the promotion `promotion` ("50000" ... "90000") with store "TELURA":
// reads the copy's first four prices and quantities and its reference code, then inserts its row
// of Tabela (a write of its own). False, and nothing written, when the code has no product row.
bool PutCopyIntoPromotion(data::Database& database, const std::string& promotion, int code);
// Deletes the row of `code` from Tabela, and the row of `cod80` with it when given (a write of
// its own).
void TakeCopyOutOfPromotion(data::Database& database, int code, std::optional<int> cod80);
// Writes the four sale quantities of a copy (a write of its own): at the head store through the
// procedure produtos_atualiza_quant, which passes them on, elsewhere into the product row.
void WriteCopyQuantities(data::Database& database, int code, const std::array<int, 4>& quantities);
// Whether Tabela holds the code in one of the five promotions ("INDICAR", "NULO" and empty rows
// do not count). One statement on the database's innerReadQuery, in the reads' read-only
// transaction, so that a read of readQuery may stay open around it.
bool IsInPromotionTable(data::Database& database, int code);

// A product row of a family as the promotion panel shows it.
struct FamilyCopy {
    int code = 0;
    std::array<double, 2> prices{};  // cash and 30 days
    std::array<int, 4> quantities{};
    double stock = 0;
};
// The rows of the family of the normal product `reference`: the product and its copies.
std::vector<FamilyCopy> ReadPromotionFamily(data::Database& database, int reference);

// The promotion row that a save writes for a copy (Update or insert ... matching (codigo)), in
// the save's transaction: the table's four prices and quantities, store "TELURA", the family's
// class, name and Filo and its reference code.
struct PromotionRow {
    const TableWrite& write;
    const std::string& classe;
    const std::string& nome;
    const std::string& filo;
    int reference = 0;
};
void UpsertPromotionRow(data::Database& database, data::Transaction& transaction,
                        const PromotionRow& row);

// The batch's title row of a code: promotion "INDICAR" for the normal product itself, empty for
// another normal code, and the table name for a code in a promotion range; store "TELURA", title
// "CALCULO EM LOTE". An existing row keeps its prices, quantities, class, name and Filo. One
// statement in a transaction of its own.
void WriteBatchTitleRow(data::Database& database, int code, int reference);

}  // namespace pravec::saving
