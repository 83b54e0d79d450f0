#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zv::service {

// How a member is named and addressed in answers and requests, for every group of operations.
// The user name is derived from the id and never changes, so it is not stored.
std::string userNameOf(std::int64_t memberId);
// The id a user name stands for; nothing for text that is not a user name.
std::optional<std::int64_t> memberIdOfUserName(const std::string& text);

// The member's picture and page as absolute addresses on `baseUrl` ("http://host:port"):
// the app fetches a profile icon unchanged, so a relative address would not reach it.
std::string iconUrlOf(const std::string& baseUrl, std::int64_t memberId);
std::string pageUrlOf(const std::string& baseUrl, std::int64_t memberId);

// The stored sex (0 unknown, 1 male, 2 female) as answers show it: "男", "女" or empty. The
// app's calorie formula takes exactly "男" as male.
std::string sexTextOf(std::int64_t sex);

// The nickname with ASCII letters lowered: nicknames are unique and searched in this form, so
// "Lin" and "lin" are one name on every storage engine.
std::string nicknameKeyOf(const std::string& nickname);

}  // namespace zv::service
