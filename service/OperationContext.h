#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Authenticator.h"
#include "Database.h"
#include "RequestParser.h"

namespace zv::service {

// What an operation works with: the request's parameters, read with the checks every
// operation needs, the database connection of this request, the asking member, the time.
class OperationContext {
public:
    static constexpr std::int64_t kLastSeenResolutionMs = 60 * 1000;

    // `baseUrl`: how the client reached us ("http://host:port"), for the absolute addresses
    // of pictures and pages in answers.
    OperationContext(Database& db, Authenticator& authenticator, const RequestParameters& parameters,
                     std::string clientAddress, std::string baseUrl, std::int64_t nowMs);

    Database& db() { return db_; }
    Authenticator& authenticator() { return authenticator_; }
    const RequestParameters& parameters() const { return parameters_; }
    const std::string& clientAddress() const { return clientAddress_; }
    const std::string& baseUrl() const { return baseUrl_; }
    std::int64_t nowMs() const { return nowMs_; }

    // Throws ApiError(BadRequest) naming the parameter when it is missing or empty.
    const std::string& required(const std::string& key) const;
    std::optional<std::string> optional(const std::string& key) const;
    // A decimal integer within [min, max]; BadRequest otherwise.
    std::int64_t integer(const std::string& key, std::int64_t min, std::int64_t max) const;
    std::optional<std::int64_t> optionalInteger(const std::string& key, std::int64_t min, std::int64_t max) const;

    // The member named by "username" and "password"; marks them seen. ApiError otherwise.
    // Called before the operation opens its own transaction.
    std::int64_t member();

private:
    Database& db_;
    Authenticator& authenticator_;
    const RequestParameters& parameters_;
    std::string clientAddress_;
    std::string baseUrl_;
    std::int64_t nowMs_;
    std::optional<std::int64_t> member_;
};

}  // namespace zv::service
