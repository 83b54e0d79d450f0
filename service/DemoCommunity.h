#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ServiceApi.h"

namespace zv::service {

// A small living community for a new user to find something in: a dozen members who follow
// each other, post statuses that mention each other, comment, write private messages and
// have a week of activity. It is written through the service's own operations, as clients
// would write it, so it obeys every rule they do.
class DemoCommunity {
public:
    struct Member {
        std::string email;
        std::string nickname;
        std::string password;
    };

    static constexpr const char* kEmailDomain = "demo.zelvan.example";

    // Seeds the community unless it is there already. The members with their passwords
    // (random, so only this caller ever sees them), or nothing when it was there.
    static std::optional<std::vector<Member>> seed(ServiceApi& api, std::int64_t nowMs);
};

}  // namespace zv::service
