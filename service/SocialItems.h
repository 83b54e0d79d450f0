#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"
#include "MemberIdentity.h"
#include "OperationContext.h"
#include "XmlWriter.h"

namespace zv::service {

// What statuses, comments, follows and private messages share: how members appear in their
// items, and how members' texts and id lists are read from requests.

// The existing member a user name names.
std::optional<std::int64_t> memberNamed(Database& db, const std::string& userName);
bool memberExists(Database& db, std::int64_t memberId);

// user_id, user_name, nick_name and photo of a member, as every social item carries them.
void writeMemberFields(XmlWriter& out, const std::string& baseUrl, std::int64_t memberId,
                       const std::string& nickname);

// A status, comment or message text: required, and at most as long as the app lets members type.
const std::string& memberText(const OperationContext& c, const std::string& key);
// The text as stored and answered: clients read it as HTML, so what the member typed must
// show as typed rather than as markup.
std::string storedText(std::string_view text);

// The `session_stamp` a sender makes for one send, so that a send repeated after a lost answer
// stores nothing new; NULL when none was sent, as sends without one are never repeats.
SqlValue sessionStampOf(const OperationContext& c);

// Comma-separated member or message ids, at least one.
std::vector<std::int64_t> requiredIdList(const OperationContext& c, const std::string& key);

}  // namespace zv::service
