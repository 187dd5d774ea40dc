/*
 * Decides whether a user holds a right by reading rows of the support database and comparing whole
 * names in their text. Both checks run their statement inside Database::visit, which brings the
 * connection home even when the read fails, and hand the result out through captured variables.
 * The parsing functions work on text alone and need no database.
 */
#include "data/permissions.h"

#include "data/database.h"

namespace pravec::data {

namespace {

// Letters (any non-ASCII byte of UTF-8 text belongs to a letter), digits and the marks that user
// names carry.
bool partOfName(unsigned char c) {
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '.' || c == '@' || c == '-';
}

}  // namespace

bool namesUser(std::string_view valor, std::string_view userName) {
    if (userName.empty())
        return false;
    // A user name with a separator in it could never equal one word of the list, so it is refused
    // before the search.
    for (const char c : userName) {
        if (!partOfName(static_cast<unsigned char>(c)))
            return false;
    }
    std::size_t at = 0;
    while (at < valor.size()) {
        while (at < valor.size() && !partOfName(static_cast<unsigned char>(valor[at])))
            ++at;
        const std::size_t start = at;
        while (at < valor.size() && partOfName(static_cast<unsigned char>(valor[at])))
            ++at;
        // Separators at the end of the text leave an empty word here, which cannot match because
        // userName is not empty.
        if (valor.substr(start, at - start) == userName)
            return true;
    }
    return false;
}

std::string_view promotionUsersOf(std::string_view valor) {
    const auto colon = valor.find(':');
    const auto comma = valor.find(',');
    if (colon == std::string_view::npos || comma == std::string_view::npos)
        return valor;
    // "R: [10;20],ANA;BIA" gives "ANA;BIA".
    return valor.substr(comma + 1);
}

std::vector<std::string> restrictedPromotionsOf(std::string_view valor) {
    std::vector<std::string> items;
    const auto colon = valor.find(':');
    const auto comma = valor.find(',');
    if (colon == std::string_view::npos || comma == std::string_view::npos)
        return items;
    const auto first = colon + 3;
    // Positions are unsigned, so both tests come before the subtraction in the length below. "R:
    // [],ANA" has first at 4 and the comma at 5, and 3 < 4 gives an empty list.
    if (comma < 2 || comma - 2 < first)
        return items;
    // In "R: [10;20],ANA" the colon is at 1 and the comma at 10, so first is 4 and the length is
    // 10 - 2 - 4 + 1 = 5: "10;20", split into "10" and "20".
    const std::string_view part = valor.substr(first, comma - 2 - first + 1);
    std::string item;
    char quote = 0;
    for (char c : part) {
        // Inside quotes only the same quote mark ends the stretch, so a semicolon there stays in
        // the item. The quote marks themselves are kept as well.
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            if (!item.empty())
                items.push_back(std::move(item));
            item.clear();
            continue;
        }
        item.push_back(c);
    }
    // The last item has no semicolon after it and is added here.
    if (!item.empty())
        items.push_back(std::move(item));
    return items;
}

bool CheckRight(Database& db, std::string_view name, const std::string& userName) {
    bool granted = false;
    db.visit(db.SupportDatabase, [&] {
        Query& q = db.readQuery;
        q.close();
        q.setSql(kRightSql);
        q.param("Nome").setString(std::string(name));
        bool denied = false;
        // Every row is read, with no early exit on a grant, because a later row may deny. Rows
        // with ID 5 and ID 0 that both name the user give false.
        for (q.open(); !q.eof(); q.next()) {
            if (namesUser(q.field("VALOR").asString(), userName)) {
                if (q.field("ID").asInt() > 0)
                    granted = true;
                else
                    denied = true;
            }
        }
        q.close();
        granted = granted && !denied;
    });
    return granted;
}

bool CheckPromotionRight(Database& db, const std::string& userName,
                         std::vector<std::string>& restricted) {
    // Stays true when the query finds no row. When there are rows, only the first one counts.
    bool granted = true;
    db.visit(db.SupportDatabase, [&] {
        Query& q = db.readQuery;
        q.close();
        q.setSql(kPromotionRightSql);
        q.open();
        if (!q.eof()) {
            const std::string valor = q.field("Valor").asString();
            restricted = restrictedPromotionsOf(valor);
            granted = namesUser(promotionUsersOf(valor), userName);
        }
        q.close();
    });
    return granted;
}

}  // namespace pravec::data
