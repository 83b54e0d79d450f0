/*
 * Checks, inside the caller's transaction, that a nickname has an allowed byte length and that its
 * lower-cased key belongs to no member other than the owner.
 */
#include "Nicknames.h"

#include "ApiError.h"
#include "MemberIdentity.h"

namespace zv::service {
namespace {

constexpr std::size_t kMaxNicknameBytes = 64;

}  // namespace

void checkNicknameFree(Database& db, const std::string& nickname, std::optional<std::int64_t> owner) {
    if (nickname.empty() || nickname.size() > kMaxNicknameBytes) {
        throw ApiError(ErrorCode::BadRequest, "the nickname needs 1 to 64 bytes");
    }
    const auto holder = db.query("SELECT id FROM members WHERE nickname_key = ?", {nicknameKeyOf(nickname)});
    // With no owner the holder is compared with 0, so any holder id other than 0 counts as a
    // conflict.
    if (!holder.empty() && asInt(holder[0][0]) != owner.value_or(0)) {
        throw ApiError(ErrorCode::AlreadyExists, "this nickname is already taken");
    }
}

}  // namespace zv::service
