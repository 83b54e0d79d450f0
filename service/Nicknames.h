#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Database.h"

namespace zv::service {

// Nicknames are unique (ASCII case aside), so that an @nickname mention names one member.
// Throws ApiError: BadRequest for an empty or over-long nickname, AlreadyExists when a member
// other than `owner` has it. Call inside the transaction that stores it.
void checkNicknameFree(Database& db, const std::string& nickname, std::optional<std::int64_t> owner);

}  // namespace zv::service
