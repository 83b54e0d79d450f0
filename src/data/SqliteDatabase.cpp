/*
 * Wraps one SQLite connection. The constructor creates and opens the file, prepare hands out
 * cached statements wrapped in Statement, and every result code goes through check, which throws
 * Error. A Statement borrows its sqlite3_stmt from the cache the database owns and resets it when
 * destroyed, so it must not outlive its SqliteDatabase, and two live Statements for the same SQL
 * text share one cursor. Transaction brackets writes with BEGIN IMMEDIATE and either COMMIT or a
 * ROLLBACK on destruction.
 */
#include "data/SqliteDatabase.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <variant>

namespace zv::data {

SqliteDatabase::SqliteDatabase(const std::string& path) {
    // SQLite would create the file with the process umask; the store holds the user's
    // password, so create it owner-only before SQLite sees it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // No connection exists yet to ask for a code, so SQLITE_CANTOPEN is used with the system's
    // error text.
    if (fd < 0) throw Error(path + ": " + std::strerror(errno), SQLITE_CANTOPEN);
    ::close(fd);

    sqlite3* raw = nullptr;
    // READWRITE without CREATE is enough, because the open above has already made the file.
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // Taken into ownership before the result is checked: sqlite3_open_v2 can return a handle even
    // when it fails, and that handle must still be closed.
    db_.reset(raw);
    if (rc != SQLITE_OK) {
        // Without a handle only SQLite's generic text for rc is available.
        const std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        throw Error(message, raw ? sqlite3_extended_errcode(raw) : rc);
    }
    // Extended codes give detail such as SQLITE_BUSY_SNAPSHOT rather than SQLITE_BUSY;
    // Error::primaryCode masks them back to the low byte.
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
}

std::string SqliteDatabase::quoted(std::string_view identifier) {
    std::string text = "\"";
    for (char c : identifier) {
        // Each double quote is doubled, so a"b becomes "a""b".
        if (c == '"') text += '"';
        text += c;
    }
    return text + "\"";
}

std::int64_t SqliteDatabase::lastInsertRowid() const { return sqlite3_last_insert_rowid(db_.get()); }

SqliteDatabase::Transaction::Transaction(SqliteDatabase& db) : db_(db) { db_.execute("BEGIN IMMEDIATE"); }

SqliteDatabase::Transaction::~Transaction() {
    // After commit() there is nothing to roll back.
    if (!open_) return;
    // A failed statement may already have ended the transaction; then there is nothing to undo.
    if (!sqlite3_get_autocommit(db_.db_.get())) sqlite3_exec(db_.db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteDatabase::Transaction::commit() {
    // If COMMIT throws, open_ stays true, so the destructor still rolls back what is left.
    db_.execute("COMMIT");
    open_ = false;
}

int SqliteDatabase::check(int rc) {
    // ROW and DONE are normal results of sqlite3_step and are passed back for the caller to branch
    // on.
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return rc;
    throw Error(sqlite3_errmsg(db_.get()), sqlite3_extended_errcode(db_.get()));
}

SqliteDatabase::Statement SqliteDatabase::prepare(std::string_view sql) {
    // Keyed by the exact SQL text, so texts that differ only in spacing get separate statements.
    auto found = statements_.find(std::string(sql));
    if (found == statements_.end()) {
        sqlite3_stmt* raw = nullptr;
        // Only the first statement in sql is compiled and any tail is ignored; if preparing fails,
        // check throws before anything enters the cache.
        check(sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                 &raw, nullptr));
        found = statements_.emplace(std::string(sql), raw).first;
    }
    return Statement(*this, found->second.get());
}

void SqliteDatabase::execute(const std::string& sql) {
    check(sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr));
}

std::int64_t SqliteDatabase::queryInt(std::string_view sql) {
    Statement statement = prepare(sql);
    // An empty result gives 0; the statement is reset when it leaves scope here.
    return statement.step() ? statement.columnInt(0) : 0;
}

SqliteDatabase::Statement::~Statement() {
    // A moved-from Statement has a null stmt_ and leaves the shared cached statement alone.
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void SqliteDatabase::Statement::bind(int index, const Value& value) {
    struct {
        sqlite3_stmt* s;
        int i;
        int operator()(std::monostate) const { return sqlite3_bind_null(s, i); }
        int operator()(const std::string& t) const {
            // SQLITE_TRANSIENT makes SQLite copy the text, so the Value may go away before step().
            return sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        int operator()(std::int64_t n) const { return sqlite3_bind_int64(s, i, n); }
        int operator()(double d) const { return sqlite3_bind_double(s, i, d); }
        int operator()(bool b) const { return sqlite3_bind_int(s, i, b ? 1 : 0); }
        // The Date's tick count since the epoch, in whatever unit its duration has.
        int operator()(Date d) const { return sqlite3_bind_int64(s, i, d.time_since_epoch().count()); }
    } binder{stmt_, index};
    // A failed bind, such as an index past the last parameter, throws through check.
    db_->check(std::visit(binder, value.storage()));
}

bool SqliteDatabase::Statement::step() {
    // A failed step throws, so callers only ever see true for a row or false for done.
    return db_->check(sqlite3_step(stmt_)) == SQLITE_ROW;
}

void SqliteDatabase::Statement::run() {
    // Rows, if any, are stepped over and dropped.
    while (step()) {
    }
}

bool SqliteDatabase::Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t SqliteDatabase::Statement::columnInt(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double SqliteDatabase::Statement::columnDouble(int column) const {
    return sqlite3_column_double(stmt_, column);
}

std::string SqliteDatabase::Statement::columnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // A NULL column reads as empty text; use isNull to tell the two apart.
    if (!text) return {};
    // The length is fetched after sqlite3_column_text, so it matches the UTF-8 text and keeps
    // embedded NULs.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

Value SqliteDatabase::Statement::columnValue(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return columnInt(column);
    case SQLITE_FLOAT:
        return columnDouble(column);
    default:
        // Covers TEXT and BLOB; a blob comes back as its raw bytes in a string.
        return columnText(column);
    }
}

}  // namespace zv::data
