#pragma once
// The rows of the demo installation's databases: a store's (products with the store's prices and
// stock, calculation records, flags, promotion tables, arrivals, sales) and the support
// database's (rights, standard price points).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue.h"
#include "data/connection.h"
#include "platform/clock.h"

namespace pravec::demo {

// The standard price points in cents, ascending: the retail endings ...,90 from 0,90 to 99,90,
// then ...4,90 and ...9,90 to 999,90, then ...49,90 and ...99,90 to 4.999,90.
const std::vector<std::int64_t>& standardPricePoints();

// Fills the store `storeIndex` (index into data::kStores) of the catalogue; returns the rows
// written. `connection` is open on the store's empty database.
std::size_t writeStore(data::Connection& connection, const std::vector<Family>& catalogue,
                       std::size_t storeIndex, int salesLines, std::uint32_t seed,
                       const platform::Date& today);

// Fills the support database: the four rights held by `userName` and the standard price points.
std::size_t writeSupport(data::Connection& connection, const std::string& userName);

}  // namespace pravec::demo
