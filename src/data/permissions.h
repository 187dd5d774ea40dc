#pragma once
// The user's rights, kept in the support database's table Propriedade: a row per right (NOME)
// whose VALOR names the users who hold it. A user holds a right when the user name stands in
// VALOR as a whole name, exactly as written: bounded by the ends of the text or by a character
// that no user name has (so "ANA" does not hold what "MARIANA" holds, and "%" or "_" in a name
// match only themselves). An empty name holds nothing.

#include <string>
#include <string_view>
#include <vector>

namespace pravec::data {

class Database;

// PERMISSAO_CALCULO, PERMISSAO_CALCULO_50000, PERMISSAO_CALCULO_NEGATIVO: true when the first row
// of that right that names the user has an ID above 0. Visits the support database and returns
// to the home database, also when the check fails.
bool CheckRight(Database& db, std::string_view name, const std::string& userName);

// PERMISSAO_CALCULO_PROMOCOES: with no row everyone holds it and `restricted` is left as it was;
// otherwise `restricted` becomes the promotion numbers of the row's VALOR and the result is
// whether VALOR names the user. Returns to the home database in every case.
bool CheckPromotionRight(Database& db, const std::string& userName,
                         std::vector<std::string>& restricted);

// Whether `userName` stands in `valor` as a whole name.
bool namesUser(std::string_view valor, std::string_view userName);

// The restricted promotion numbers of a VALOR: the text from the third character after the first
// colon to the second character before the first comma, split at semicolons outside quotes, empty
// items left out, blanks kept.
std::vector<std::string> restrictedPromotionsOf(std::string_view valor);

}  // namespace pravec::data
