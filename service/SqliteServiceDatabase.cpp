/*
 * Implements Database over one SQLite connection. Statements are prepared once and cached by their
 * SQL text, parameters are bound by position, rows are copied out as integers, text or null, and
 * each statement is reset after use. begin takes the process-wide writers mutex and holds it until
 * commit or rollback. A shared counter rises once for each committed batch of changes, so callers
 * can tell whether answers built earlier are out of date.
 */
#include "SqliteServiceDatabase.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zv::service {
namespace {

// Resets the statement when a use of it ends, however it ends.
struct Reset {
    sqlite3_stmt* s;
    // Bindings are cleared as well as reset, so values from one call never carry into a later call
    // that binds fewer parameters.
    ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

}  // namespace

SqliteServiceDatabase::SqliteServiceDatabase(const std::string& path, std::shared_ptr<Shared> shared)
    : shared_(std::move(shared)), writing_(shared_->writers, std::defer_lock) {
    // A missing file is first created with mode 0600 by open, because the SQLite open below is not
    // given the CREATE flag.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw DatabaseError(path + ": " + std::strerror(errno), false);
    ::close(fd);
    sqlite3* raw = nullptr;
    // SQLite's own per-connection mutex is dropped because each connection serves one thread.
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // db_ takes the handle before rc is checked, because SQLite can hand back a handle even when
    // the open fails, and that handle must still be closed.
    db_.reset(raw);
    if (rc != SQLITE_OK) throw DatabaseError(path + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)), false);
    // With extended codes the primary code sits in the low byte, which fail reads with the 0xff
    // mask.
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    execute("PRAGMA journal_mode = WAL", {});
    execute("PRAGMA foreign_keys = ON", {});
    execute("PRAGMA synchronous = NORMAL", {});
}

void SqliteServiceDatabase::fail(int rc) {
    // Constraint failures are flagged so callers can tell them from other errors.
    // SQLITE_CONSTRAINT_UNIQUE, for example, has SQLITE_CONSTRAINT as its low byte.
    throw DatabaseError(sqlite3_errmsg(db_.get()), (rc & 0xff) == SQLITE_CONSTRAINT);
}

sqlite3_stmt* SqliteServiceDatabase::prepared(std::string_view sql, const std::vector<SqlValue>& parameters) {
    // The key is the full SQL text, so statements whose text differs each get their own cache
    // entry.
    auto found = statements_.find(std::string(sql));
    if (found == statements_.end()) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()),
                                          SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        if (rc != SQLITE_OK) fail(rc);
        found = statements_.emplace(std::string(sql), raw).first;
    }
    sqlite3_stmt* s = found->second.get();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        int rc = SQLITE_OK;
        // int64 and string values bind as themselves; any other alternative binds NULL.
        if (const auto* n = std::get_if<std::int64_t>(&parameters[i])) {
            rc = sqlite3_bind_int64(s, index, *n);
        } else if (const auto* t = std::get_if<std::string>(&parameters[i])) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's vector need not outlive
            // the step.
            rc = sqlite3_bind_text(s, index, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(s, index);
        }
        if (rc != SQLITE_OK) {
            // The reset is done by hand here because the Reset guard is only set up after prepared
            // returns.
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            fail(rc);
        }
    }
    return s;
}

std::vector<SqlRow> SqliteServiceDatabase::query(std::string_view sql, const std::vector<SqlValue>& parameters) {
    sqlite3_stmt* s = prepared(sql, parameters);
    // The guard resets the statement even when fail throws partway through the steps, so the
    // cached statement can be used again.
    Reset reset{s};
    std::vector<SqlRow> rows;
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) fail(rc);
        SqlRow row;
        const int columns = sqlite3_column_count(s);
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            // Only NULL and INTEGER keep their type; REAL and BLOB columns fall to the default
            // case and are read as text bytes.
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_NULL:
                row.emplace_back();
                break;
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(s, c)));
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                // Taking the length from column_bytes keeps embedded zero bytes. A null text
                // pointer gives an empty string.
                row.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, c))));
            }
            }
        }
        rows.push_back(std::move(row));
    }
    // This runs after every statement, including COMMIT issued through execute, which is where the
    // count rises.
    noteCommittedChanges();
    return rows;
}

// Counted once the changes are committed, never before: an answer built from a snapshot
// taken before the commit then carries an older count and is never served again.
void SqliteServiceDatabase::noteCommittedChanges() {
    // Inside a transaction autocommit is off, so nothing is counted until the COMMIT that ends it.
    if (!sqlite3_get_autocommit(db_.get())) return;
    const sqlite3_int64 changes = sqlite3_total_changes64(db_.get());
    // An unchanged total means the statement or transaction changed no rows on this connection.
    if (changes == changesSeen_) return;
    changesSeen_ = changes;
    shared_->committedChanges.fetch_add(1, std::memory_order_release);
}

std::uint64_t SqliteServiceDatabase::committedChanges() {
    return shared_->committedChanges.load(std::memory_order_acquire);
}

std::int64_t SqliteServiceDatabase::execute(std::string_view sql, const std::vector<SqlValue>& parameters) {
    query(sql, parameters);
    // sqlite3_changes64 reports the rows changed by the most recently completed INSERT, UPDATE or
    // DELETE on this connection.
    return sqlite3_changes64(db_.get());
}

void SqliteServiceDatabase::begin() {
    // The process lock comes first and is held until commit or rollback, so BEGIN IMMEDIATE waits
    // only on writers in other processes.
    writing_.lock();
    try {
        execute("BEGIN IMMEDIATE", {});
    } catch (const DatabaseError&) {
        // The lock is released when BEGIN fails, so the next writer is not blocked.
        writing_.unlock();
        throw;
    }
}

void SqliteServiceDatabase::commit() {
    // If COMMIT throws, the lock stays held; rollback releases it.
    execute("COMMIT", {});
    writing_.unlock();
}

void SqliteServiceDatabase::rollback() {
    // Checking autocommit keeps rollback harmless when no transaction is open. Checking owns_lock
    // means the lock is never unlocked twice.
    if (!sqlite3_get_autocommit(db_.get())) execute("ROLLBACK", {});
    if (writing_.owns_lock()) writing_.unlock();
}

}  // namespace zv::service
