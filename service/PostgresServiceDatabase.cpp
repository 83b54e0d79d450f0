#include "PostgresServiceDatabase.h"

#include <cstdlib>
#include <cstring>

namespace zv::service {
namespace {

// The advisory lock every writer of the service takes, whichever instance it runs in.
constexpr std::int64_t kWritersLock = 0x7a656c76616e;

// Type oids of the results read as numbers (from the server's catalogue, fixed since 8.x).
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kNumeric = 1700;

std::string trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// A sum of integers comes back as numeric: a whole number stays one.
SqlValue numericValue(const std::string& text) {
    const auto point = text.find('.');
    if (point == std::string::npos || text.find_first_not_of('0', point + 1) == std::string::npos) {
        return static_cast<std::int64_t>(std::strtoll(text.c_str(), nullptr, 10));
    }
    return text.substr(0, text.find_last_not_of('0') + 1);
}

SqlValue valueOf(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column)) return {};
    const std::string text(PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column)));
    switch (PQftype(result, column)) {
    case kBool:
        return std::int64_t{text == "t" ? 1 : 0};
    case kInt2:
    case kInt4:
    case kInt8:
        return static_cast<std::int64_t>(std::strtoll(text.c_str(), nullptr, 10));
    case kNumeric:
        return numericValue(text);
    default:
        return text;
    }
}

bool wrote(const PGresult* result) {
    const char* status = PQcmdStatus(const_cast<PGresult*>(result));
    const bool writing = std::strncmp(status, "INSERT", 6) == 0 || std::strncmp(status, "UPDATE", 6) == 0 ||
                         std::strncmp(status, "DELETE", 6) == 0;
    return writing && std::atoll(PQcmdTuples(const_cast<PGresult*>(result))) > 0;
}

}  // namespace

std::string PostgresServiceDatabase::numberedPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int number = 0;
    char quote = 0;
    for (const char c : sql) {
        if (quote) {
            // A doubled quote inside a quoted run closes and reopens it: the same result.
            if (c == quote) quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$' + std::to_string(++number);
        } else {
            out += c;
        }
    }
    return out;
}

PostgresServiceDatabase::PostgresServiceDatabase(const std::string& url) : connection_(PQconnectdb(url.c_str())) {
    if (!connection_) throw DatabaseError("out of memory connecting to PostgreSQL", false);
    if (PQstatus(connection_.get()) != CONNECTION_OK) {
        throw DatabaseError("PostgreSQL: " + trimmed(PQerrorMessage(connection_.get())), false);
    }
    // Notices ("already exists, skipping") are no news to the service.
    PQsetNoticeProcessor(connection_.get(), [](void*, const char*) {}, nullptr);
}

void PostgresServiceDatabase::fail(const PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const std::string message = trimmed(primary ? primary : PQerrorMessage(connection_.get()));
    // Class 23: integrity constraint violations (unique, foreign key, not null, check).
    const bool constraint = state && std::strncmp(state, "23", 2) == 0;
    if (PQstatus(connection_.get()) == CONNECTION_BAD) {
        // The server went away: the next use starts on a fresh session, without this one's
        // prepared statements or transaction.
        statements_.clear();
        inTransaction_ = false;
        changed_ = false;
        PQreset(connection_.get());
        reconnected_ = PQstatus(connection_.get()) == CONNECTION_OK;
    }
    throw DatabaseError("PostgreSQL: " + message, constraint);
}

const std::string& PostgresServiceDatabase::prepared(std::string_view sql) {
    auto found = statements_.find(std::string(sql));
    if (found != statements_.end()) return found->second;
    std::string name = "s" + std::to_string(statements_.size());
    Result result(PQprepare(connection_.get(), name.c_str(), numberedPlaceholders(sql).c_str(), 0, nullptr));
    if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK) fail(result.get());
    return statements_.emplace(std::string(sql), std::move(name)).first->second;
}

PostgresServiceDatabase::Result PostgresServiceDatabase::run(std::string_view sql,
                                                             const std::vector<SqlValue>& parameters) {
    const bool inTransaction = inTransaction_;
    try {
        return runOnce(sql, parameters);
    } catch (const DatabaseError&) {
        // A session the server ended while the connection sat in the pool (a restart, an
        // administrator) shows at its next use. Outside a transaction the statement is a
        // read or a BEGIN: it runs again on the new session.
        if (inTransaction || !reconnected_) throw;
        reconnected_ = false;
        return runOnce(sql, parameters);
    }
}

PostgresServiceDatabase::Result PostgresServiceDatabase::runOnce(std::string_view sql,
                                                                 const std::vector<SqlValue>& parameters) {
    reconnected_ = false;
    const std::string& name = prepared(sql);
    std::vector<std::string> texts(parameters.size());
    std::vector<const char*> values(parameters.size(), nullptr);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (const auto* n = std::get_if<std::int64_t>(&parameters[i])) {
            texts[i] = std::to_string(*n);
        } else if (const auto* t = std::get_if<std::string>(&parameters[i])) {
            texts[i] = *t;
        } else {
            continue;
        }
        values[i] = texts[i].c_str();
    }
    Result result(PQexecPrepared(connection_.get(), name.c_str(), static_cast<int>(values.size()), values.data(),
                                 nullptr, nullptr, 0));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result.get());
    if (wrote(result.get())) {
        changed_ = true;
        if (!inTransaction_) noteChange();
    }
    return result;
}

std::vector<SqlRow> PostgresServiceDatabase::query(std::string_view sql, const std::vector<SqlValue>& parameters) {
    const Result result = run(sql, parameters);
    const int rows = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    std::vector<SqlRow> out;
    out.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        SqlRow row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) row.push_back(valueOf(result.get(), r, c));
        out.push_back(std::move(row));
    }
    return out;
}

std::int64_t PostgresServiceDatabase::execute(std::string_view sql, const std::vector<SqlValue>& parameters) {
    const Result result = run(sql, parameters);
    return std::atoll(PQcmdTuples(result.get()));
}

// Counted once the changes are committed, never before: an answer built from a snapshot
// taken before the commit then carries an older count and is never served again.
void PostgresServiceDatabase::noteChange() {
    changed_ = false;
    run("SELECT nextval('store_changes')", {});
}

void PostgresServiceDatabase::begin() {
    run("BEGIN", {});
    inTransaction_ = true;
    changed_ = false;
    run("SELECT pg_advisory_xact_lock(?)", {kWritersLock});
}

void PostgresServiceDatabase::commit() {
    run("COMMIT", {});
    inTransaction_ = false;
    if (changed_) noteChange();
}

void PostgresServiceDatabase::rollback() {
    inTransaction_ = false;
    changed_ = false;
    if (PQtransactionStatus(connection_.get()) != PQTRANS_IDLE) run("ROLLBACK", {});
}

std::uint64_t PostgresServiceDatabase::committedChanges() {
    return static_cast<std::uint64_t>(asInt(query("SELECT last_value FROM store_changes", {}).at(0).at(0)));
}

}  // namespace zv::service
