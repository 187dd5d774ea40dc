#pragma once
// What a connection keeps of the statement texts it ran. Internal to src/data.
//
// Translations: a text with named parameters is translated to Firebird's positional form once per
// connection (see toPositional), whatever the database it is on, and indexed by its names, so
// that a query sets a parameter by hashing the name given, without copying or searching.
//
// StatementCache: the prepared statements of one attachment by the text as the program wrote it,
// known by its translation (a connection has one translation per text, kept as long as the
// connection, so that a statement is found without hashing or comparing its text again).
// A text that ran before on the attachment reuses its statement (no round trip); one that has not,
// or whose statements all have an open cursor, is prepared (one round trip) and kept. Past 256
// texts the statements that nothing uses are let go, so that a program building texts with values
// in them cannot fill the server with prepared statements.

#include <firebird/Interface.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/sql_text.h"
#include "data/statement.h"

namespace pravec::data {

// A statement text translated for Firebird: the distinct parameter names (upper case), their
// indexes by name (looked up without regard to case), and for every "?" of the positional text
// the index of its name.
struct Translation {
    PositionalSql positional;
    std::vector<std::string> names;
    NameIndex<std::size_t> index;
    std::vector<std::size_t> slots;

    explicit Translation(std::string_view sql);
};

// The translations of the texts a connection's queries were given.
class Translations {
  public:
    // The translation of `sql`, made now when the text is new.
    std::shared_ptr<const Translation> of(const std::string& sql);
    // The translation of a query that has no text yet, shared by all of them.
    static const std::shared_ptr<const Translation>& none();

  private:
    std::unordered_map<std::string, std::shared_ptr<const Translation>> byText_;
};

class StatementCache {
  public:
    // A prepared statement of the text translated as `text` (one of the connection's
    // Translations) that no open cursor uses, prepared now on `attachment` when there is none;
    // `prepared` counts the statements prepared. Raises DatabaseError when the statement does
    // not prepare.
    std::shared_ptr<PreparedStatement> acquire(Firebird::IAttachment* attachment,
                                               Firebird::ITransaction* transaction,
                                               const Translation& text, std::size_t& prepared);
    // Frees every statement in the database (before its attachment goes) and forgets them;
    // never raises.
    void freeAll();

  private:
    void evictIdle();

    static constexpr std::size_t kCachedTexts = 256;
    std::unordered_map<const Translation*, std::vector<std::shared_ptr<PreparedStatement>>> byText_;
};

}  // namespace pravec::data
