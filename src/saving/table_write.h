#pragma once
// One price table that a save writes: the product row's code, its table, the four sale
// quantities, the six prices and the exit cost. The save builds one per table it writes and
// hands it unchanged to the product-row, history and promotion-row writers.

#include <array>
#include <string>

namespace pravec::saving {

struct TableWrite {
    int code = 0;           // the product's own code, or the copy's (0 when it is no number)
    std::string tableName;  // "NORMAL", "50000", ... "90000"
    std::array<int, 4> quantities{};
    // cash, 30 days, 30/60 days, 30/60/90 days, counter I, counter II
    std::array<double, 6> prices{};
    double exitCost = 0;
};

}  // namespace pravec::saving
