/*
 * Holds a countdown and an error kind for each point, and raises that error when the countdown
 * runs out. arm() fills a slot, at() counts it down as calls pass the point, and clear() empties
 * them all.
 */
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

// Indexed by the value of Point, so a new point needs a larger array.
std::array<Armed, 4> armed;
std::atomic<bool> any{false};

// The message of the armed failure, as this layer words the real one.
const char* text(DatabaseError::Kind kind) {
    switch (kind) {
        case DatabaseError::Kind::ConnectionLost:
            return "A conexão com o servidor do banco de dados foi interrompida.";
        case DatabaseError::Kind::NoAnswer:
            return "O servidor do banco de dados não respondeu.";
        case DatabaseError::Kind::LockConflict:
            return "Outro usuário está gravando os mesmos registros; tente de novo.";
        case DatabaseError::Kind::CommitUnconfirmed:
            break;
        case DatabaseError::Kind::Other:
            break;
    }
    return "O banco de dados recusou a operação.";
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
    // Armed with nth 3, two calls leave 2 and 1 and return; the third reaches 0 and raises. Later
    // calls find 0 and pass.
    if (a.remaining == 0 || --a.remaining > 0)
        return;
    throw DatabaseError(text(a.kind), a.kind, "falha provocada");
}

}  // namespace pravec::data::faults
