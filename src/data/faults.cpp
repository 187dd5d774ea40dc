#include "data/faults.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace pravec::data::faults {

namespace {

struct Armed {
    int remaining = 0;
    DatabaseError::Kind kind = DatabaseError::Kind::Other;
};

std::array<Armed, 4> armed;
std::atomic<bool> any{false};

const char* text(DatabaseError::Kind kind) {
    switch (kind) {
        case DatabaseError::Kind::ConnectionLost:
            return "Error writing data to the connection.\nfalha provocada";
        case DatabaseError::Kind::NoAnswer:
            return "O servidor do banco de dados não respondeu (falha provocada).";
        case DatabaseError::Kind::Other:
            break;
    }
    return "falha provocada";
}

}  // namespace

void arm(Point point, DatabaseError::Kind kind, int nth) {
    armed[static_cast<std::size_t>(point)] = {nth, kind};
    any = true;
}

void clear() {
    armed = {};
    any = false;
}

void at(Point point) {
    if (!any)
        return;
    Armed& a = armed[static_cast<std::size_t>(point)];
    if (a.remaining == 0 || --a.remaining > 0)
        return;
    throw DatabaseError(text(a.kind), a.kind);
}

}  // namespace pravec::data::faults
