/*
 * Keeps one translation per distinct SQL text and reuses the statements prepared for it. The
 * address of the translation is the key of the statement cache, so a translation must outlive the
 * entry made for it. A statement that is not busy is handed out again; when there is none, another
 * is prepared and kept beside the rest.
 */
#include "data/statement_cache.h"

namespace pravec::data {

// For names A, B, A it builds names {A, B} and slots {0, 1, 0}: a repeated name takes its first
// index.
Translation::Translation(std::string_view sql) : positional(toPositional(sql)) {
    for (const std::string& name : positional.names) {
        const auto [found, added] = index.try_emplace(name, names.size());
        slots.push_back(found->second);
        if (added)
            names.push_back(name);
    }
}

std::shared_ptr<const Translation> Translations::of(const std::string& sql) {
    auto found = byText_.find(sql);
    if (found == byText_.end())
        found = byText_.emplace(sql, std::make_shared<const Translation>(sql)).first;
    return found->second;
}

const std::shared_ptr<const Translation>& Translations::none() {
    static const auto none = std::make_shared<const Translation>("");
    return none;
}

std::shared_ptr<PreparedStatement> StatementCache::acquire(Firebird::IAttachment* attachment,
                                                           Firebird::ITransaction* transaction,
                                                           const Translation& text,
                                                           std::size_t& prepared) {
    auto found = byText_.find(&text);
    if (found == byText_.end()) {
        if (byText_.size() >= kCachedTexts) {
            // The limit is soft: when nothing is idle the map still grows. Eviction comes before
            // the insertion because it would drop the new, still empty entry.
            evictIdle();
        }
        found = byText_.emplace(&text, std::vector<std::shared_ptr<PreparedStatement>>()).first;
    }
    auto& statements = found->second;
    for (const auto& statement : statements) {
        if (!statement->busy) {
            return statement;
        }
    }
    statements.push_back(
        std::make_shared<PreparedStatement>(attachment, transaction, text.positional.sql));
    ++prepared;
    return statements.back();
}

void StatementCache::freeAll() {
    for (auto& [text, statements] : byText_) {
        for (auto& statement : statements) {
            statement->free();
        }
    }
    byText_.clear();
}

void StatementCache::evictIdle() {
    for (auto entry = byText_.begin(); entry != byText_.end();) {
        auto& statements = entry->second;
        std::erase_if(statements, [](const std::shared_ptr<PreparedStatement>& statement) {
            // A count of one means that the cache holds the only reference.
            return statement.use_count() == 1 && !statement->busy;
        });
        entry = statements.empty() ? byText_.erase(entry) : std::next(entry);
    }
}

}  // namespace pravec::data
