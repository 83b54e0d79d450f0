#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zv::service {

using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;
using SqlRow = std::vector<SqlValue>;

// A failing statement. `constraint` tells a broken uniqueness or foreign-key rule (a
// duplicate the caller may answer as such) from every other failure.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(const std::string& message, bool constraint) : std::runtime_error(message), constraint_(constraint) {}
    bool constraint() const { return constraint_; }

private:
    bool constraint_;
};

// One connection to the service's database: the one narrow seam between the operations and
// the storage engine. SQL is written once for every engine, with `?` placeholders; new ids
// come back through `RETURNING id`. A connection is used by one thread at a time.
class Database {
public:
    // Where the few differences in SQL between the engines are decided (the schema's types).
    enum class Engine { Sqlite, Postgresql };

    virtual ~Database() = default;

    virtual Engine engine() const = 0;

    virtual std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& parameters) = 0;
    // Runs a statement that returns no rows; the number of rows it changed.
    virtual std::int64_t execute(std::string_view sql, const std::vector<SqlValue>& parameters) = 0;

    // Write transactions: begin waits for other writers.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // Grows after every commit that changed the store, by any connection to it, so that an
    // answer built from the store can be kept until the store changes.
    virtual std::uint64_t committedChanges() = 0;

    // The first column of the first row, or nothing.
    SqlValue scalar(std::string_view sql, const std::vector<SqlValue>& parameters);
};

// Everything an operation writes happens in one of these: committed by commit(), rolled
// back when it goes out of scope without, so a failed operation writes nothing.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.begin(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

private:
    Database& db_;
    bool open_ = true;
};

std::int64_t asInt(const SqlValue& value);
std::string asText(const SqlValue& value);

}  // namespace zv::service
