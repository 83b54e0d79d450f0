/*
 * Wraps one request's parameters with the reads operations need, and resolves the asking member
 * once per context. required, optional and the integer readers only read the parameters. member()
 * authenticates through the Authenticator and caches the id in member_. It may also write
 * last_seen in a short transaction of its own, which is why it is called before the operation's
 * transaction.
 */
#include "OperationContext.h"

#include <charconv>

#include "ApiError.h"

namespace zv::service {
namespace {

std::optional<std::int64_t> parseInteger(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // Leading spaces, a plus sign or trailing text all fail: "12" parses, but "12a" and " 12" do
    // not.
    if (error != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

OperationContext::OperationContext(Database& db, Authenticator& authenticator, const RequestParameters& parameters,
                                   std::string clientAddress, std::string baseUrl, std::int64_t nowMs)
    : db_(db),
      authenticator_(authenticator),
      parameters_(parameters),
      clientAddress_(std::move(clientAddress)),
      baseUrl_(std::move(baseUrl)),
      nowMs_(nowMs) {}

const std::string& OperationContext::required(const std::string& key) const {
    const std::string* value = parameters_.find(key);
    if (!value || value->empty()) throw ApiError(ErrorCode::BadRequest, "missing parameter " + key);
    return *value;
}

std::optional<std::string> OperationContext::optional(const std::string& key) const {
    const std::string* value = parameters_.find(key);
    // Unlike required, an empty value counts as present and comes back as an empty string.
    if (!value) return std::nullopt;
    return *value;
}

std::int64_t OperationContext::integer(const std::string& key, std::int64_t min, std::int64_t max) const {
    const auto value = optionalInteger(key, min, max);
    if (!value) throw ApiError(ErrorCode::BadRequest, "missing parameter " + key);
    return *value;
}

std::optional<std::int64_t> OperationContext::optionalInteger(const std::string& key, std::int64_t min,
                                                              std::int64_t max) const {
    const std::string* text = parameters_.find(key);
    // An empty value counts as missing, so integer() reports it as a missing parameter rather than
    // a range error.
    if (!text || text->empty()) return std::nullopt;
    const auto value = parseInteger(*text);
    if (!value || *value < min || *value > max) {
        throw ApiError(ErrorCode::BadRequest, "parameter " + key + " must be a whole number from " +
                                                  std::to_string(min) + " to " + std::to_string(max));
    }
    return value;
}

std::int64_t OperationContext::member() {
    // Later calls reuse the cached id without authenticating again or touching last_seen.
    if (member_) return *member_;
    const std::string* name = parameters_.find("username");
    const std::string* password = parameters_.find("password");
    // Only an empty name is refused here; the password, even when empty, goes on to authenticate.
    if (!name || !password || name->empty()) throw ApiError(ErrorCode::WrongCredentials, "wrong user name or password");
    member_ = authenticator_.authenticate(db_, *name, *password, clientAddress_, nowMs_);
    // Seen to the minute: most requests write nothing.
    if (authenticator_.markSeen(*member_, nowMs_, kLastSeenResolutionMs)) {
        Transaction transaction(db_);
        db_.execute("UPDATE members SET last_seen = ? WHERE id = ?", {nowMs_, *member_});
        transaction.commit();
    }
    return *member_;
}

}  // namespace zv::service
