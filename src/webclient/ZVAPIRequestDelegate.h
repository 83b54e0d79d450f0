#pragma once

#include <string>

#include "platform/HttpTransport.h"

namespace zv::webclient {

// The owner of a ZVAPIAdapter hears here how its request ended.
class ZVAPIRequestDelegate {
public:
    virtual ~ZVAPIRequestDelegate() = default;
    // The whole answer body, whatever the success test said (see requestStatus).
    virtual void zvAPIRequestDidFinish(const std::string& /*data*/) {}
    virtual void zvAPIRequestrequestWithError(const platform::HttpError& /*error*/) {}
};

}  // namespace zv::webclient
