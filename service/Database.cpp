/*
 * Helpers shared by every engine: scalar over query, a Transaction that rolls back unless
 * committed, and lenient SqlValue conversions falling back to 0 or empty text.
 */
#include "Database.h"

namespace zv::service {

SqlValue Database::scalar(std::string_view sql, const std::vector<SqlValue>& parameters) {
    auto rows = query(sql, parameters);
    if (rows.empty() || rows.front().empty()) return {};
    return rows.front().front();
}

Transaction::~Transaction() {
    if (!open_) return;
    try {
        db_.rollback();
    } catch (const DatabaseError&) {
        // The failure that brought us here may already have ended the transaction.
    }
}

void Transaction::commit() {
    db_.commit();
    // Cleared only after commit returns, so when commit throws the destructor still tries a
    // rollback.
    open_ = false;
}

std::int64_t asInt(const SqlValue& value) {
    if (const auto* n = std::get_if<std::int64_t>(&value)) return *n;
    if (const auto* s = std::get_if<std::string>(&value)) {
        try {
            return std::stoll(*s);
        } catch (const std::exception&) {
            // Text stoll cannot parse, or out of its range, reads as 0; "42abc" still gives 42, as
            // stoll stops at the first non-digit.
            return 0;
        }
    }
    return 0;
}

std::string asText(const SqlValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* n = std::get_if<std::int64_t>(&value)) return std::to_string(*n);
    return {};
}

}  // namespace zv::service
