#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ConnectionPool.h"
#include "ServiceApi.h"

namespace zv::service {

// A small living community for a new user to find something in: thirty members (some with
// CJK nicknames, online and offline, in two cities) who follow each other, post statuses that
// mention each other, comment, write private messages and have a week of activity; every list
// has more than a page somewhere. It is written through the service's own operations, as
// clients would write it, so it obeys every rule they do; only what no client can write yet
// (status pictures and markup, presence) is written to the store directly.
class DemoCommunity {
public:
    struct Member {
        std::string email;
        std::string nickname;
        std::string password;
    };

    static constexpr const char* kEmailDomain = "demo.zelvan.example";

    // Seeds the community unless it is there already. `baseUrl` is the service's public address,
    // for a picture given by an absolute address. The members with their passwords (random, so
    // only this caller ever sees them), or nothing when it was there.
    static std::optional<std::vector<Member>> seed(ServiceApi& api, ConnectionPool& pool, std::int64_t nowMs,
                                                   const std::string& baseUrl);
};

}  // namespace zv::service
