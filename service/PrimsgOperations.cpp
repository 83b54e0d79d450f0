#include <cstdint>

#include "Answer.h"
#include "ApiError.h"
#include "Operations.h"
#include "Paging.h"
#include "SocialItems.h"

namespace zv::service {
namespace {

// `party` is the column of the member a box shows beside each message: the sender in the
// inbox, the recipient in the outbox. `owner` and `hidden` are the caller's column and
// their deletion mark. The conversation is the pair of members.
std::string boxSql(std::string_view party, std::string_view owner, std::string_view hidden) {
    const std::string p(party);
    return "SELECT p.id, p." + p + ", m.nickname, p.sender_id, p.created_at, p.text, "
           "(SELECT COUNT(*) FROM primsgs later WHERE later.id > p.id AND "
           "((later.sender_id = p.sender_id AND later.recipient_id = p.recipient_id) OR "
           "(later.sender_id = p.recipient_id AND later.recipient_id = p.sender_id))) "
           "FROM primsgs p JOIN members m ON m.id = p." + p + " WHERE p." + std::string(owner) + " = ? AND p." +
           std::string(hidden) + " = 0 ORDER BY p.created_at DESC, p.id DESC LIMIT ? OFFSET ?";
}

void writeMessageItem(XmlWriter& out, const std::string& baseUrl, const SqlRow& row) {
    const std::int64_t party = asInt(row[1]);
    out.open("msg");
    out.element("id", asInt(row[0]));
    out.element("username", userNameOf(party));
    out.element("nickname", asText(row[2]));
    out.element("icon", iconUrlOf(baseUrl, party));
    out.element("postby", asInt(row[3]));
    out.element("pubtime", answerTime(asInt(row[4])));
    out.element("text", asText(row[5]));
    out.element("url", pageUrlOf(baseUrl, party));
    out.element("replay_count", asInt(row[6]));
    out.close();
}

std::string box(OperationContext& c, std::string_view party, std::string_view owner, std::string_view hidden) {
    const std::int64_t caller = c.member();
    std::vector<SqlValue> parameters{caller};
    requestedPage(c, "page").bind(parameters);
    XmlWriter answer = Answer::ok();
    for (const SqlRow& row : c.db().query(boxSql(party, owner, hidden), parameters)) {
        writeMessageItem(answer, c.baseUrl(), row);
    }
    return answer.finish();
}

std::string inbox(OperationContext& c) { return box(c, "sender_id", "recipient_id", "recipient_deleted"); }
std::string outbox(OperationContext& c) { return box(c, "recipient_id", "sender_id", "sender_deleted"); }

std::int64_t recipient(OperationContext& c, std::int64_t caller) {
    const auto member = memberNamed(c.db(), c.required("to_user_name"));
    if (!member) throw ApiError(ErrorCode::NotFound, "no such member");
    if (*member == caller) throw ApiError(ErrorCode::NotAllowed, "members cannot write to themselves");
    return *member;
}

std::optional<std::int64_t> messageStamped(Database& db, std::int64_t sender, const SqlValue& stamp) {
    if (std::holds_alternative<std::monostate>(stamp)) return std::nullopt;
    const auto rows = db.query("SELECT id FROM primsgs WHERE sender_id = ? AND session_stamp = ?", {sender, stamp});
    if (rows.empty()) return std::nullopt;
    return asInt(rows[0][0]);
}

std::string idAnswer(std::int64_t id) {
    XmlWriter answer = Answer::ok();
    answer.element("id", id);
    return answer.finish();
}

// A send repeated with the same stamp (a retry after a lost answer) is answered with the
// message first stored.
std::string send(OperationContext& c) {
    const std::int64_t caller = c.member();
    const std::string& text = memberText(c, "private_mess");
    const SqlValue stamp = sessionStampOf(c);
    Transaction transaction(c.db());
    const std::int64_t to = recipient(c, caller);
    if (const auto earlier = messageStamped(c.db(), caller, stamp)) return idAnswer(*earlier);
    const std::int64_t id = asInt(c.db().scalar(
        "INSERT INTO primsgs (sender_id, recipient_id, text, session_stamp, created_at) "
        "VALUES (?, ?, ?, ?, ?) RETURNING id",
        {caller, to, storedText(text), stamp, c.nowMs()}));
    transaction.commit();
    return idAnswer(id);
}

// Every id is checked before anything is hidden, so a list with one bad id changes nothing.
void checkDeletable(Database& db, std::int64_t caller, std::int64_t id) {
    const auto rows = db.query("SELECT sender_id, recipient_id FROM primsgs WHERE id = ?", {id});
    if (rows.empty()) throw ApiError(ErrorCode::NotFound, "no such message");
    if (asInt(rows[0][0]) != caller && asInt(rows[0][1]) != caller) {
        throw ApiError(ErrorCode::NotAllowed, "only the sender or the recipient deletes a message");
    }
}

// Deleting hides a message from the caller's own box only; the other party keeps their copy.
std::string deleteMessages(OperationContext& c) {
    const std::int64_t caller = c.member();
    const std::vector<std::int64_t> ids = requiredIdList(c, "check_ids");
    Transaction transaction(c.db());
    for (const std::int64_t id : ids) checkDeletable(c.db(), caller, id);
    for (const std::int64_t id : ids) {
        c.db().execute("UPDATE primsgs SET sender_deleted = 1 WHERE id = ? AND sender_id = ?", {id, caller});
        c.db().execute("UPDATE primsgs SET recipient_deleted = 1 WHERE id = ? AND recipient_id = ?", {id, caller});
    }
    transaction.commit();
    return Answer::ok().finish();
}

}  // namespace

void addPrimsgOperations(ServiceApi& api) {
    api.add("zelvan.primsg.add", send);
    api.add("zelvan.primsg.inbox", inbox);
    api.add("zelvan.primsg.outbox", outbox);
    api.add("zelvan.primsg.del", deleteMessages);
}

}  // namespace zv::service
