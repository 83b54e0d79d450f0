#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>

#include "Answer.h"
#include "AnswerCache.h"
#include "ApiError.h"
#include "Operations.h"
#include "Paging.h"
#include "SocialItems.h"
#include "StatusPicture.h"
#include "platform/LocalTime.h"

namespace zv::service {
namespace {

constexpr const char* kAppName = "Zelvan Fitness";
constexpr const char* kAboutPath = "/php/iphone/index.html";
constexpr const char* kTimeMarkPattern = "yyyy-MM-dd HH:mm:ss.SSS";

constexpr const char* kStatusColumns =
    "SELECT s.id, s.content, s.created_at, s.member_id, m.nickname, "
    "(SELECT COUNT(*) FROM comments c WHERE c.status_id = s.id), s.picture_ext "
    "FROM statuses s JOIN members m ON m.id = s.member_id ";

// Characters the composer and members put after a mention ("@Lin: well done"), which are
// not part of the nickname.
constexpr std::string_view kMentionEndings[] = {":", "\xEF\xBC\x9A", ",", "\xEF\xBC\x8C", "."};

bool startsWithWhiteSpace(std::string_view text) {
    static constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
    return text.starts_with(' ') || text.starts_with('\t') || text.starts_with('\n') || text.starts_with('\r') ||
           text.starts_with('\f') || text.starts_with('\v') || text.starts_with(kIdeographicSpace);
}

std::string_view withoutMentionEndings(std::string_view token) {
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const std::string_view ending : kMentionEndings) {
            if (token.ends_with(ending)) {
                token.remove_suffix(ending.size());
                stripped = true;
            }
        }
    }
    return token;
}

// Each "@name" runs to the next white space or "@", as the app's list rows mark it.
std::vector<std::string> mentionTokens(std::string_view text) {
    std::vector<std::string> tokens;
    for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
        std::size_t end = at + 1;
        while (end < text.size() && text[end] != '@' && !startsWithWhiteSpace(text.substr(end))) ++end;
        const std::string_view token = withoutMentionEndings(text.substr(at + 1, end - at - 1));
        if (!token.empty()) tokens.emplace_back(token);
    }
    return tokens;
}

// Nicknames are unique among members; should two ever share one, the earlier member is meant.
std::optional<std::int64_t> mentionedMember(Database& db, const std::string& token) {
    const auto rows = db.query("SELECT id FROM members WHERE nickname = ? ORDER BY id LIMIT 1", {token});
    if (!rows.empty()) return asInt(rows[0][0]);
    return memberNamed(db, token);
}

std::set<std::int64_t> mentionedMembers(Database& db, std::string_view text) {
    std::set<std::int64_t> members;
    for (const std::string& token : mentionTokens(text)) {
        if (const auto member = mentionedMember(db, token)) members.insert(*member);
    }
    return members;
}

void writeStatusItem(XmlWriter& out, const std::string& baseUrl, const SqlRow& row) {
    out.open("status");
    out.element("id", asInt(row[0]));
    out.element("content", asText(row[1]));
    out.element("create_time", answerTime(asInt(row[2])));
    writeMemberFields(out, baseUrl, asInt(row[3]), asText(row[4]));
    // The attached picture is named by its thumbnail: clients find the full size by dropping "_t".
    if (std::holds_alternative<std::string>(row[6])) {
        out.element("img_id", asInt(row[0]));
        out.element("img_src_s", baseUrl + StatusPicture::thumbnailPath(asInt(row[0]), asText(row[6])));
    } else {
        out.element("img_id", "");
        out.element("img_src_s", "");
    }
    out.element("app_name", kAppName);
    out.element("app_url", baseUrl + kAboutPath);
    out.element("comments_count", asInt(row[5]));
    out.element("delete_flag", 0);
    out.close();
}

XmlWriter postedAnswer(std::int64_t id, std::int64_t createdAt) {
    XmlWriter answer = Answer::ok();
    answer.element("id", id);
    answer.element("create_time", answerTime(createdAt));
    return answer;
}

// A post repeated with the same stamp (a retry after a lost answer) is answered as the first
// was, and stores nothing: no second status, no second mention.
std::string addStatus(OperationContext& c) {
    const std::int64_t caller = c.member();
    const std::string& text = memberText(c, "content");
    const SqlValue stamp = sessionStampOf(c);
    Transaction transaction(c.db());
    if (!std::holds_alternative<std::monostate>(stamp)) {
        const auto earlier = c.db().query(
            "SELECT id, created_at FROM statuses WHERE member_id = ? AND session_stamp = ?", {caller, stamp});
        if (!earlier.empty()) return postedAnswer(asInt(earlier[0][0]), asInt(earlier[0][1])).finish();
    }
    const std::int64_t id = asInt(c.db().scalar(
        "INSERT INTO statuses (member_id, content, created_at, session_stamp) VALUES (?, ?, ?, ?) RETURNING id",
        {caller, storedText(text), c.nowMs(), stamp}));
    for (const std::int64_t member : mentionedMembers(c.db(), text)) {
        c.db().execute("INSERT INTO mentions (status_id, member_id) VALUES (?, ?)", {id, member});
    }
    transaction.commit();
    return postedAnswer(id, c.nowMs()).finish();
}

std::string deleteStatus(OperationContext& c) {
    const std::int64_t caller = c.member();
    const std::int64_t id = c.integer("status_id", 1, INT64_MAX);
    Transaction transaction(c.db());
    const auto rows = c.db().query("SELECT member_id FROM statuses WHERE id = ?", {id});
    if (rows.empty()) throw ApiError(ErrorCode::NotFound, "no such status");
    if (asInt(rows[0][0]) != caller) throw ApiError(ErrorCode::NotAllowed, "only the author deletes a status");
    c.db().execute("DELETE FROM comments WHERE status_id = ?", {id});
    c.db().execute("DELETE FROM mentions WHERE status_id = ?", {id});
    c.db().execute("DELETE FROM statuses WHERE id = ?", {id});
    transaction.commit();
    XmlWriter answer = Answer::ok();
    answer.element("id", id);
    return answer.finish();
}

// Which statuses a list holds: a condition on s and its one value.
struct StatusFilter {
    std::string condition;
    SqlValue value;
};

std::int64_t existingMember(OperationContext& c, const std::string& key) {
    const std::int64_t member = c.integer(key, 1, INT64_MAX);
    if (!memberExists(c.db(), member)) throw ApiError(ErrorCode::NotFound, "no such member");
    return member;
}

std::optional<StatusFilter> listFilter(OperationContext& c, std::int64_t caller) {
    if (c.optional("member_id").value_or("") != "") {
        return StatusFilter{"s.member_id = ?", existingMember(c, "member_id")};
    }
    if (c.optional("at_userid").value_or("") != "") {
        return StatusFilter{"s.id IN (SELECT status_id FROM mentions WHERE member_id = ?)",
                            existingMember(c, "at_userid")};
    }
    if (c.optional("is_self") == "true") return StatusFilter{"s.member_id = ?", caller};
    return std::nullopt;
}

// Statuses posted after the handset's mark are left out of later pages, so statuses
// posted while a member pages do not push earlier ones onto the next page. The first page
// always reaches now: a handset clock running behind would hide the newest statuses.
std::int64_t listedUntil(const OperationContext& c, const Page& page) {
    if (page.first()) return c.nowMs();
    const auto mark = platform::parseDate(c.optional("time_mark").value_or(""), kTimeMarkPattern);
    if (!mark) return c.nowMs();
    return std::min(mark->time_since_epoch().count(), c.nowMs());
}

std::string listStatuses(OperationContext& c, const std::optional<StatusFilter>& filter, const Page& page) {
    std::string sql = std::string(kStatusColumns) + "WHERE s.created_at <= ? ";
    std::vector<SqlValue> parameters{listedUntil(c, page)};
    if (filter) {
        sql += "AND " + filter->condition + " ";
        parameters.push_back(filter->value);
    }
    sql += "ORDER BY s.created_at DESC, s.id DESC LIMIT ? OFFSET ?";
    page.bind(parameters);
    XmlWriter answer = Answer::ok();
    for (const SqlRow& row : c.db().query(sql, parameters)) writeStatusItem(answer, c.baseUrl(), row);
    return answer.finish();
}

// The first page of the public list is what every member's feed opens with and refreshes
// to, and it is the same for all of them: it is built once per change of the store.
std::string showStatuses(OperationContext& c, AnswerCache& publicFirstPages) {
    const std::int64_t caller = c.member();
    const auto filter = listFilter(c, caller);
    const Page page = requestedPage(c, "page_num");
    if (filter || !page.first()) return listStatuses(c, filter, page);
    const std::uint64_t changes = c.db().committedChanges();
    if (auto kept = publicFirstPages.find(c.baseUrl(), changes)) return std::move(*kept);
    std::string answer = listStatuses(c, filter, page);
    publicFirstPages.keep(c.baseUrl(), changes, answer);
    return answer;
}

std::string oneStatus(OperationContext& c) {
    c.member();
    const std::int64_t id = c.integer("entry_id", 1, INT64_MAX);
    const auto rows = c.db().query(std::string(kStatusColumns) + "WHERE s.id = ?", {id});
    if (rows.empty()) throw ApiError(ErrorCode::NotFound, "no such status");
    XmlWriter answer = Answer::ok();
    writeStatusItem(answer, c.baseUrl(), rows[0]);
    return answer.finish();
}

}  // namespace

void addStatusOperations(ServiceApi& api) {
    api.add("zelvan.status.add", addStatus);
    api.add("zelvan.status.del", deleteStatus);
    api.add("zelvan.status.show", [publicFirstPages = std::make_shared<AnswerCache>()](OperationContext& c) {
        return showStatuses(c, *publicFirstPages);
    });
    api.add("zelvan.status.one", oneStatus);
}

}  // namespace zv::service
