/*
 * Registers the comment operations: add, delete, and three newest-first lists. Each operation
 * starts with c.member(), so it requires a signed-in caller. The lists share commentList, which
 * glues a caller-chosen condition between the common column selection and the ordering with LIMIT
 * and OFFSET. Add and delete run their checks and writes inside one transaction, so a status or
 * comment cannot vanish between the check and the write.
 */
#include <cstdint>

#include "Answer.h"
#include "ApiError.h"
#include "Operations.h"
#include "Paging.h"
#include "SocialItems.h"

namespace zv::service {
namespace {

// Lists without a page are not shown by any screen; the cap keeps one answer small.
constexpr std::int64_t kUnpagedCommentCap = 200;

constexpr const char* kCommentColumns =
    "SELECT c.id, c.status_id, c.content, c.created_at, c.member_id, m.nickname "
    "FROM comments c JOIN members m ON m.id = c.member_id ";
// The id breaks ties between comments made in the same millisecond, so pages do not overlap or
// skip.
constexpr const char* kNewestFirst = " ORDER BY c.created_at DESC, c.id DESC LIMIT ? OFFSET ?";

// Columns are read by position, so they must follow kCommentColumns's order; delete_flag is always
// 0 because deletion removes the row.
void writeCommentItem(XmlWriter& out, const std::string& baseUrl, const SqlRow& row) {
    out.open("comment");
    out.element("id", asInt(row[0]));
    out.element("entry_id", asInt(row[1]));
    out.element("content", asText(row[2]));
    out.element("create_time", answerTime(asInt(row[3])));
    writeMemberFields(out, baseUrl, asInt(row[4]), asText(row[5]));
    out.element("delete_flag", 0);
    out.close();
}

// `condition` selects the comments, its `?` bound to `parameters`.
std::string commentList(OperationContext& c, const std::string& condition, std::vector<SqlValue> parameters) {
    // The page's LIMIT and OFFSET values go after the condition's values, matching the order of
    // the `?` placeholders, since kNewestFirst ends the query.
    requestedPageOrAll(c, "page", kUnpagedCommentCap).bind(parameters);
    XmlWriter answer = Answer::ok();
    for (const SqlRow& row : c.db().query(kCommentColumns + condition + kNewestFirst, parameters)) {
        writeCommentItem(answer, c.baseUrl(), row);
    }
    return answer.finish();
}

std::int64_t existingStatus(OperationContext& c) {
    const std::int64_t status = c.integer("entry_id", 1, INT64_MAX);
    if (c.db().query("SELECT 1 FROM statuses WHERE id = ?", {status}).empty()) {
        throw ApiError(ErrorCode::NotFound, "no such status");
    }
    return status;
}

std::string idAnswer(std::int64_t id) {
    XmlWriter answer = Answer::ok();
    answer.element("id", id);
    return answer.finish();
}

// A comment repeated with the same stamp (a retry after a lost answer) is answered with the
// comment first stored.
std::string addComment(OperationContext& c) {
    const std::int64_t caller = c.member();
    const std::string& text = memberText(c, "content");
    // Without a stamp (monostate) the duplicate lookup is skipped and every request inserts a new
    // comment.
    const SqlValue stamp = sessionStampOf(c);
    Transaction transaction(c.db());
    // The status is checked inside the transaction so the insert cannot refer to a status deleted
    // meanwhile.
    const std::int64_t status = existingStatus(c);
    if (!std::holds_alternative<std::monostate>(stamp)) {
        const auto earlier =
            c.db().query("SELECT id FROM comments WHERE member_id = ? AND session_stamp = ?", {caller, stamp});
        if (!earlier.empty()) return idAnswer(asInt(earlier[0][0]));
    }
    const std::int64_t id = asInt(c.db().scalar(
        "INSERT INTO comments (status_id, member_id, content, created_at, session_stamp) "
        "VALUES (?, ?, ?, ?, ?) RETURNING id",
        {status, caller, storedText(text), c.nowMs(), stamp}));
    transaction.commit();
    return idAnswer(id);
}

// The commenter may take back their words, and the status author may keep their status clean.
std::string deleteComment(OperationContext& c) {
    const std::int64_t caller = c.member();
    const std::int64_t status = c.integer("entry_id", 1, INT64_MAX);
    const std::int64_t id = c.integer("comment_id", 1, INT64_MAX);
    Transaction transaction(c.db());
    // Matching on both ids refuses a comment_id that exists under some other status, answered as
    // not found.
    const auto rows = c.db().query(
        "SELECT c.member_id, s.member_id FROM comments c JOIN statuses s ON s.id = c.status_id "
        "WHERE c.id = ? AND c.status_id = ?",
        {id, status});
    if (rows.empty()) throw ApiError(ErrorCode::NotFound, "no such comment on this status");
    if (asInt(rows[0][0]) != caller && asInt(rows[0][1]) != caller) {
        throw ApiError(ErrorCode::NotAllowed, "only the commenter or the status author deletes a comment");
    }
    c.db().execute("DELETE FROM comments WHERE id = ?", {id});
    transaction.commit();
    return idAnswer(id);
}

std::string statusComments(OperationContext& c) {
    // The id is unused; the call only makes the caller sign in.
    c.member();
    return commentList(c, "WHERE c.status_id = ?", {existingStatus(c)});
}

// What others wrote under the caller's statuses; the caller's own replies are not news to them.
std::string commentsToMe(OperationContext& c) {
    const std::int64_t caller = c.member();
    // Both parameters are the caller: the first picks their statuses, the second leaves out their
    // own replies.
    return commentList(c, "JOIN statuses s ON s.id = c.status_id WHERE s.member_id = ? AND c.member_id <> ?",
                       {caller, caller});
}

std::string commentsFromMe(OperationContext& c) {
    const std::int64_t caller = c.member();
    return commentList(c, "WHERE c.member_id = ?", {caller});
}

}  // namespace

// Each name is what clients send as the method to reach the function beside it.
void addCommentOperations(ServiceApi& api) {
    api.add("zelvan.comment.add", addComment);
    api.add("zelvan.comment.del", deleteComment);
    api.add("zelvan.comment.list", statusComments);
    api.add("zelvan.comment.to_me", commentsToMe);
    api.add("zelvan.comment.from_me", commentsFromMe);
}

}  // namespace zv::service
