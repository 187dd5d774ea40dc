/*
 * Deletes the promotion entries of a list's families, one statement and one transaction per row.
 * One constant table drives both the menu and the SQL: the index chosen gives a caption, and the
 * caption finds the condition. The clerk is asked before the first transaction starts, and a
 * failure ends the loop with the earlier rows already committed.
 */
#include "batch/removal.h"

#include <array>
#include <exception>

#include "platform/cleanup.h"

namespace pravec::batch {

namespace {

// The caption is also the key by which TableRemovalSql finds the line, so the captions must differ
// from each other.
struct RemovalItem {
    const char* caption;  // the menu item and the table it names
    const char* line;     // the statement's second line
};

// The menu shows this order and its answer is used as an index here. The ranges do not overlap:
// 6000123 falls under "60.000" only.
constexpr std::array<RemovalItem, 6> kPopupMenu1{{
    {"TODAS", "AND CODIGO <> CODREF"},
    {"50.000", "AND CODIGO BETWEEN 5000000 AND 5999999"},
    {"60.000", "AND CODIGO BETWEEN 6000000 AND 6999999"},
    {"70.000", "AND CODIGO BETWEEN 7000000 AND 7999999"},
    {"80.000", "AND CODIGO BETWEEN 8000000 AND 8999999"},
    {"90.000", "AND CODIGO BETWEEN 9000000 AND 9999999"},
}};

}  // namespace

// The table name is only compared, never put into the statement; the text comes from constants and
// the code is bound as :Codigo.
std::string TableRemovalSql(const std::string& table) {
    for (const RemovalItem& item : kPopupMenu1) {
        if (table == item.caption)
            return std::string("DELETE FROM TABELA WHERE CODREF = :Codigo\n") + item.line;
    }
    return {};
}

TableRemoval::TableRemoval(toolkit::Application& app, data::Connection& connection)
    : app_(app), tra_(connection), qry_(connection, tra_) {}

void TableRemoval::Menu(const toolkit::Control& button, const std::vector<ListRecord>& rows,
                        const std::string& store) {
    std::vector<std::string> captions;
    for (const RemovalItem& item : kPopupMenu1)
        captions.emplace_back(item.caption);
    if (const auto chosen = app_.dialogs().popupMenu(captions, button))
        RemoverDaTabela(kPopupMenu1[*chosen].caption, rows, store);
}

void TableRemoval::RemoverDaTabela(const std::string& table, const std::vector<ListRecord>& rows,
                                   const std::string& store) {
    // Looked up before the question, so an unknown table ends here without asking the clerk
    // anything.
    const std::string sql = TableRemovalSql(table);
    if (sql.empty())
        return;
    toolkit::Dialogs& dialogs = app_.dialogs();
    // 1.
    if (dialogs.message(
            "Deseja remover estes produtos da tabela " + table + " na empresa " + store + "?",
            toolkit::MessageType::Confirmation, toolkit::Buttons::YesNo, "Confirmação",
            toolkit::Button::No) != toolkit::Button::Yes) {
        return;
    }
    // 2. The code is the family's reference code; a row whose product had no entry there did
    // not leave the table and is not counted.
    int count = 0;
    try {
        for (const ListRecord& r : rows) {
            // Started anew for each row because the commit below ends it.
            tra_.start(data::TransactionAccess::ReadWrite);
            qry_.setSql(sql);
            qry_.param("Codigo").setInt(r.integer(ListField::Codigo));
            qry_.execSql();
            // Counts list rows, not deleted entries: a family that loses three entries adds 1. The
            // row is counted only once its commit has succeeded.
            const bool removed = qry_.rowsAffected() > 0;
            tra_.commit();
            if (removed)
                ++count;
        }
    } catch (const std::exception&) {
        // 4.
        platform::cleanUpAfterFailure([&] { tra_.rollback(); });
        dialogs.information("Ocorreu algum erro ao tenter remover os produtos da tabela " + table);
        return;
    }
    // 3.
    if (count > 0) {
        dialogs.information(std::to_string(count) + " produtos foram removidos da tabela " + table);
    } else {
        dialogs.information("Nenhum produto para ser removido da tabela " + table);
    }
}

}  // namespace pravec::batch
