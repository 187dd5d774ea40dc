#pragma once
// The schemas of a store database and of the support database (db/store.sql, db/support.sql),
// built into the program so that it needs no source tree at run time.

#include <string_view>

namespace pravec::demo {

extern const std::string_view kStoreSchema;
extern const std::string_view kSupportSchema;

}  // namespace pravec::demo
