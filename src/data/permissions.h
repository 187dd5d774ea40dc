#pragma once
// The user's rights, kept in the support database's table Propriedade: a row per right (NOME)
// whose VALOR names the users who hold it. VALOR is read as names separated by the characters that
// no user name has (blanks, ';', ',', ':', brackets, quotes, ...); a user holds a right when one
// of those names is the user name, whole and exactly as written (so "ANA" does not hold what
// "MARIANA" holds). A user name that is empty or holds such a separator holds nothing: it could
// only ever match parts of two names.

#include <string>
#include <string_view>
#include <vector>

namespace pravec::data {

class Database;

// The statements of the checks below, on the support database.
inline constexpr const char* kRightSql = "SELECT ID, VALOR FROM Propriedade WHERE NOME = :Nome";
inline constexpr const char* kPromotionRightSql =
    "SELECT ID, Valor FROM Propriedade WHERE NOME = 'PERMISSAO_CALCULO_PROMOCOES'";

// PERMISSAO_CALCULO, PERMISSAO_CALCULO_50000, PERMISSAO_CALCULO_NEGATIVO: true when a row of that
// right with an ID above 0 names the user and no row with an ID of 0 or below does (a denying row
// wins, whatever the rows' order). Visits the support database and returns to the home database,
// also when the check fails.
bool CheckRight(Database& db, std::string_view name, const std::string& userName);

// PERMISSAO_CALCULO_PROMOCOES: with no row everyone holds it and `restricted` is left as it was;
// otherwise `restricted` becomes the promotion numbers of the row's VALOR and the result is
// whether the names of VALOR after its restricted list name the user (see promotionUsersOf).
// Returns to the home database in every case.
bool CheckPromotionRight(Database& db, const std::string& userName,
                         std::vector<std::string>& restricted);

// Whether `userName` is one of the names of `valor`.
bool namesUser(std::string_view valor, std::string_view userName);

// The part of a PERMISSAO_CALCULO_PROMOCOES VALOR that names its users: what follows the first
// comma, which ends the restricted list; all of it when there is no restricted list (no colon or
// no comma).
std::string_view promotionUsersOf(std::string_view valor);

// The restricted promotion numbers of a VALOR: the text from the third character after the first
// colon to the second character before the first comma, split at semicolons outside quotes, empty
// items left out, blanks kept.
std::vector<std::string> restrictedPromotionsOf(std::string_view valor);

}  // namespace pravec::data
