#include <cstdint>

#include "Answer.h"
#include "ApiError.h"
#include "Operations.h"
#include "Paging.h"
#include "SocialItems.h"

namespace zv::service {
namespace {

// Lists without a page are not shown by any screen; the cap keeps one answer small.
constexpr std::int64_t kUnpagedFollowCap = 500;

// Relation codes as the profile screen reads them: the caller's following is the low bit,
// being followed by the member the high bit (none 0, following 1, followed by 2, both 3).
std::int64_t relationCode(bool callerFollows, bool followsCaller) {
    return (callerFollows ? 1 : 0) + (followsCaller ? 2 : 0);
}

bool follows(Database& db, std::int64_t follower, std::int64_t followed) {
    return !db.query("SELECT 1 FROM follows WHERE follower_id = ? AND following_id = ?", {follower, followed}).empty();
}

std::int64_t relation(Database& db, std::int64_t caller, std::int64_t other) {
    return relationCode(follows(db, caller, other), follows(db, other, caller));
}

// The member id in `following_id`, which must be another existing member.
std::int64_t otherMember(OperationContext& c, std::int64_t caller) {
    const std::int64_t other = c.integer("following_id", 1, INT64_MAX);
    if (other == caller) throw ApiError(ErrorCode::NotAllowed, "members cannot follow themselves");
    if (!memberExists(c.db(), other)) throw ApiError(ErrorCode::NotFound, "no such member");
    return other;
}

std::string relationAnswer(Database& db, std::int64_t caller, std::int64_t other) {
    XmlWriter answer = Answer::ok();
    answer.element("relation", relation(db, caller, other));
    return answer.finish();
}

std::string follow(OperationContext& c) {
    const std::int64_t caller = c.member();
    Transaction transaction(c.db());
    const std::int64_t other = otherMember(c, caller);
    // Clients show the member as followed whatever the answer, so following twice is success.
    if (!follows(c.db(), caller, other)) {
        c.db().execute("INSERT INTO follows (follower_id, following_id, created_at) VALUES (?, ?, ?)",
                       {caller, other, c.nowMs()});
    }
    transaction.commit();
    return relationAnswer(c.db(), caller, other);
}

std::string unfollow(OperationContext& c) {
    const std::int64_t caller = c.member();
    Transaction transaction(c.db());
    const std::int64_t other = otherMember(c, caller);
    c.db().execute("DELETE FROM follows WHERE follower_id = ? AND following_id = ?", {caller, other});
    transaction.commit();
    return relationAnswer(c.db(), caller, other);
}

// The caller can only ever remove a relation that ends at themselves.
std::string removeFollower(OperationContext& c) {
    const std::int64_t caller = c.member();
    Transaction transaction(c.db());
    const std::int64_t follower = otherMember(c, caller);
    c.db().execute("DELETE FROM follows WHERE follower_id = ? AND following_id = ?", {follower, caller});
    transaction.commit();
    return Answer::ok().finish();
}

// Whose list is shown: the member named by `member_name`, or the caller.
std::int64_t listOwner(OperationContext& c, std::int64_t caller) {
    const std::string name = c.optional("member_name").value_or("");
    if (name.empty()) return caller;
    const auto owner = memberNamed(c.db(), name);
    if (!owner) throw ApiError(ErrorCode::NotFound, "no such member");
    return *owner;
}

// `listed` is the column of the members shown, `owner` the column of the list's member.
std::string followListSql(std::string_view listed, std::string_view owner) {
    const std::string l(listed);
    return "SELECT f.id, f." + l + ", m.nickname, f.created_at, "
           "EXISTS (SELECT 1 FROM follows x WHERE x.follower_id = ? AND x.following_id = f." + l + "), "
           "EXISTS (SELECT 1 FROM follows y WHERE y.follower_id = f." + l + " AND y.following_id = ?) "
           "FROM follows f JOIN members m ON m.id = f." + l + " WHERE f." + std::string(owner) + " = ? "
           "ORDER BY f.created_at DESC, f.id DESC LIMIT ? OFFSET ?";
}

void writeFollowItem(XmlWriter& out, const std::string& baseUrl, std::int64_t caller, const SqlRow& row) {
    const std::int64_t listed = asInt(row[1]);
    const bool callerFollows = asInt(row[4]) != 0;
    const bool followsCaller = asInt(row[5]) != 0;
    out.open("user");
    out.element("id", asInt(row[0]));
    writeMemberFields(out, baseUrl, listed, asText(row[2]));
    out.element("create_time", answerTime(asInt(row[3])));
    out.element("friend_state", relationCode(callerFollows, followsCaller));
    out.element("is_self_user", listed == caller ? "True" : "False");
    out.element("self_follower_flag", followsCaller ? "True" : "False");
    out.element("self_following_flag", callerFollows ? "True" : "False");
    out.close();
}

// Flags in the items are seen from the caller, whoever's list it is.
std::string followList(OperationContext& c, std::string_view listed, std::string_view owner) {
    const std::int64_t caller = c.member();
    const std::int64_t member = listOwner(c, caller);
    std::vector<SqlValue> parameters{caller, caller, member};
    requestedPageOrAll(c, "page", kUnpagedFollowCap).bind(parameters);
    XmlWriter answer = Answer::ok();
    for (const SqlRow& row : c.db().query(followListSql(listed, owner), parameters)) {
        writeFollowItem(answer, c.baseUrl(), caller, row);
    }
    return answer.finish();
}

std::string followingList(OperationContext& c) { return followList(c, "following_id", "follower_id"); }
std::string followerList(OperationContext& c) { return followList(c, "follower_id", "following_id"); }

// Unknown ids and the caller's own read as no relation: the screen only offers "follow".
std::string checkRelations(OperationContext& c) {
    const std::int64_t caller = c.member();
    XmlWriter answer = Answer::ok();
    for (const std::int64_t id : requiredIdList(c, "ids")) {
        answer.open("Rep");
        answer.element("id", id);
        answer.element("relation", relation(c.db(), caller, id));
        answer.close();
    }
    return answer.finish();
}

}  // namespace

void addFollowOperations(ServiceApi& api) {
    api.add("zelvan.following.add", follow);
    api.add("zelvan.following.del", unfollow);
    api.add("zelvan.follower.del", removeFollower);
    api.add("zelvan.following.show", followingList);
    api.add("zelvan.follower.show", followerList);
    api.add("zelvan.follow.check", checkRelations);
}

}  // namespace zv::service
