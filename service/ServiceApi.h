#pragma once

#include <functional>
#include <map>
#include <string>

#include "Authenticator.h"
#include "ConnectionPool.h"
#include "OperationContext.h"
#include "RequestParser.h"

namespace zv::service {

// Every operation, by the name clients send as `method`. An operation returns its answer
// document or throws ApiError; whatever it wrote before throwing is rolled back by its
// transaction.
class ServiceApi {
public:
    using Operation = std::function<std::string(OperationContext&)>;

    static constexpr const char* kApiKey = "K7mR2xQ4T";
    static constexpr const char* kApiSig = "Xb4LpQ8rTz2WmN6vHc1JdY7sFk3GaE9u";

    ServiceApi(ConnectionPool& pool, Authenticator& authenticator);

    void add(const std::string& method, Operation operation);

    // The answer document for a request whose parameters were read; never throws.
    std::string handle(const RequestParameters& parameters, const std::string& clientAddress,
                       const std::string& baseUrl, std::int64_t nowMs);

    // Whether the database answers.
    bool healthy();

private:
    ConnectionPool& pool_;
    Authenticator& authenticator_;
    std::map<std::string, Operation> operations_;
};

}  // namespace zv::service
