#pragma once
// Faults made on purpose: a test makes the next commit, rollback or statement of any connection of
// the process fail as a server would make it fail, to try the paths that handle it without a
// server that misbehaves. Nothing in the program arms one; unarmed, each point costs one load of a
// flag.

#include "data/database_error.h"

namespace pravec::data::faults {

enum class Point {
    // Query::open and Query::execSql, before the statement reaches the database.
    Statement,
    // Transaction::commit, before the commit reaches the database: the transaction stays active.
    Commit,
    // Transaction::commit after the database committed: the answer is lost on the way back.
    CommitAnswer,
    // Transaction::rollback, after the database rolled back: its answer is lost.
    Rollback,
};

// The `nth` call at `point` from now on (1: the next one) fails with an error of `kind`, as the
// client library would report it: a ConnectionLost or NoAnswer gives the attachment up.
void arm(Point point, DatabaseError::Kind kind, int nth = 1);
// Disarms every point.
void clear();

// Raises the armed error when this call at `point` is the one. Internal to src/data.
void at(Point point);

}  // namespace pravec::data::faults
