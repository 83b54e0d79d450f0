/*
 * Sends each request to the operation registered under its method name, after checking the fixed
 * key and signature, and turns every failure into an error answer. Operations are registered with
 * add before requests are handled. Each handled request borrows one pooled connection while its
 * operation runs.
 */
#include "ServiceApi.h"

#include "Answer.h"
#include "ApiError.h"
#include "platform/Log.h"

namespace zv::service {

ServiceApi::ServiceApi(ConnectionPool& pool, Authenticator& authenticator)
    : pool_(pool), authenticator_(authenticator) {}

void ServiceApi::add(const std::string& method, Operation operation) { operations_[method] = std::move(operation); }

std::string ServiceApi::handle(const RequestParameters& parameters, const std::string& clientAddress,
                               const std::string& baseUrl, std::int64_t nowMs) {
    try {
        const std::string* key = parameters.find("api_key");
        const std::string* sig = parameters.find("api_sig");
        // Both parameters must be present and equal the class constants. This check runs before
        // the method lookup, so a request without the key gets BadKey even when it names an
        // unknown method.
        if (!key || !sig || *key != kApiKey || *sig != kApiSig) {
            throw ApiError(ErrorCode::BadKey, "missing or wrong api_key or api_sig");
        }
        const std::string* method = parameters.find("method");
        // An absent method gets the same UnknownMethod answer as one that was never registered.
        const auto found = method ? operations_.find(*method) : operations_.end();
        if (found == operations_.end()) throw ApiError(ErrorCode::UnknownMethod, "unknown method");
        // The connection is taken only after the checks above pass, so rejected requests never
        // occupy the pool.
        auto db = pool_.acquire();
        OperationContext context(*db, authenticator_, parameters, clientAddress, baseUrl, nowMs);
        return found->second(context);
    } catch (const ApiError& e) {
        return Answer::fail(e.code(), e.what());
    } catch (const std::exception& e) {
        platform::logf("request failed: %s", e.what());
        return Answer::fail(ErrorCode::Internal, "the service could not complete the request");
    }
}

bool ServiceApi::healthy() {
    try {
        auto db = pool_.acquire();
        db->query("SELECT 1", {});
        return true;
    } catch (const std::exception& e) {
        platform::logf("health check failed: %s", e.what());
        return false;
    }
}

}  // namespace zv::service
