/*
 * Helpers that statuses, comments, follows and messages share: finding members by user name,
 * writing a member's fields into answer items, and checking member texts and id lists read from a
 * request. Text length is counted in UTF-8 characters, not bytes, and stored text has markup
 * characters escaped.
 */
#include "SocialItems.h"

#include <charconv>

#include "ApiError.h"

namespace zv::service {
namespace {

constexpr std::size_t kMaxTextCharacters = 140;

std::optional<std::int64_t> positiveId(std::string_view text) {
    // A leading zero is refused so that each id has one spelling; "0" alone is refused too, which
    // keeps ids positive.
    if (text.empty() || text.front() == '0' || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t id = 0;
    // Text made only of digits can still be too big for int64, for example twenty nines;
    // from_chars then reports an error and the id is refused.
    if (std::from_chars(text.data(), text.data() + text.size(), id).ec != std::errc()) return std::nullopt;
    return id;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    // Each byte that is not a UTF-8 continuation byte (10xxxxxx) starts a character, so "é", which
    // is two bytes, counts as one.
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

}  // namespace

std::optional<std::int64_t> memberNamed(Database& db, const std::string& userName) {
    const auto id = memberIdOfUserName(userName);
    // The name must both parse to an id and belong to a stored member.
    if (!id || !memberExists(db, *id)) return std::nullopt;
    return id;
}

bool memberExists(Database& db, std::int64_t memberId) {
    return !db.query("SELECT 1 FROM members WHERE id = ?", {memberId}).empty();
}

void writeMemberFields(XmlWriter& out, const std::string& baseUrl, std::int64_t memberId,
                       const std::string& nickname) {
    out.element("user_id", memberId);
    out.element("user_name", userNameOf(memberId));
    out.element("nick_name", nickname);
    out.element("photo", iconUrlOf(baseUrl, memberId));
}

const std::string& memberText(const OperationContext& c, const std::string& key) {
    const std::string& text = c.required(key);
    if (characterCount(text) > kMaxTextCharacters) {
        throw ApiError(ErrorCode::BadRequest, key + " is longer than 140 characters");
    }
    return text;
}

std::string storedText(std::string_view text) {
    std::string stored;
    // Escaping only ever makes the text longer, so the input size is a lower bound for the
    // reservation.
    stored.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': stored += "&amp;"; break;
        case '<': stored += "&lt;"; break;
        case '>': stored += "&gt;"; break;
        default: stored += c;
        }
    }
    return stored;
}

SqlValue sessionStampOf(const OperationContext& c) {
    const std::string stamp = c.optional("session_stamp").value_or("");
    // An empty session_stamp is treated as if none was sent.
    return stamp.empty() ? SqlValue() : SqlValue(stamp);
}

std::vector<std::int64_t> requiredIdList(const OperationContext& c, const std::string& key) {
    const std::string& text = c.required(key);
    std::vector<std::int64_t> ids;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // On the last piece comma is npos, so comma - start runs past the end and substr takes the
        // rest. Empty pieces, as in "3,,4" or a trailing comma, fail positiveId.
        const auto id = positiveId(std::string_view(text).substr(start, comma - start));
        if (!id) throw ApiError(ErrorCode::BadRequest, key + " must be ids separated by commas");
        ids.push_back(*id);
        if (comma == std::string::npos) return ids;
        start = comma + 1;
    }
}

}  // namespace zv::service
