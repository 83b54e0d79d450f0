#include "Answer.h"
#include "MemberIdentity.h"
#include "Operations.h"

namespace zv::service {
namespace {

constexpr std::int64_t kMaxPeople = 20;
constexpr std::int64_t kOnlineWindowMs = 15 * 60 * 1000;

// The columns every people query selects, in the order peopleAnswer reads them. The two
// relation columns take the asker's id twice as the query's first parameters.
constexpr const char* kPeopleColumns =
    "SELECT m.id, m.nickname, m.sex, m.last_seen, m.location, "
    "(SELECT COUNT(*) FROM follows WHERE following_id = m.id), "
    "EXISTS (SELECT 1 FROM follows WHERE follower_id = ? AND following_id = m.id), "
    "EXISTS (SELECT 1 FROM follows WHERE follower_id = m.id AND following_id = ?) FROM members m ";

std::string pronounOf(std::int64_t sex) {
    switch (sex) {
    case 1: return "他";
    case 2: return "她";
    default: return "TA";
    }
}

std::string peopleAnswer(const OperationContext& c, const std::vector<SqlRow>& rows, std::int64_t asker) {
    XmlWriter answer = Answer::ok();
    for (const SqlRow& r : rows) {
        const std::int64_t id = asInt(r[0]);
        answer.open("people");
        answer.element("id", id);
        answer.element("user_id", id);
        answer.element("user_name", userNameOf(id));
        answer.element("nick_name", asText(r[1]));
        answer.element("photo", iconUrlOf(c.baseUrl(), id));
        answer.element("sex", sexTextOf(asInt(r[2])));
        answer.element("ta", pronounOf(asInt(r[2])));
        answer.element("last_login", answerTime(asInt(r[3])));
        answer.element("locationname", asText(r[4]));
        answer.element("follower_num", asInt(r[5]));
        answer.element("is_self_user", id == asker ? "True" : "False");
        // Seen from the asker, with the same names and values as in follow list items.
        answer.element("self_following_flag", asInt(r[6]) != 0 ? "True" : "False");
        answer.element("self_follower_flag", asInt(r[7]) != 0 ? "True" : "False");
        answer.close();
    }
    return answer.finish();
}

// LIKE treats % and _ as wildcards: a nickname that holds them means them literally.
std::string likeEscaped(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '%' || ch == '_' || ch == '\\') out += '\\';
        out += ch;
    }
    return out;
}

// By nickname: the name itself first, then names that start with it, then the rest. The
// asker is not left out: finding oneself is an answer too.
std::vector<SqlRow> byNickname(OperationContext& c, const std::string& nickname, std::int64_t asker) {
    const std::string key = nicknameKeyOf(nickname);
    const std::string prefix = likeEscaped(key) + "%";
    return c.db().query(std::string(kPeopleColumns) +
                            "WHERE m.nickname_key LIKE ? ESCAPE '\\' "
                            "ORDER BY CASE WHEN m.nickname_key = ? THEN 0 WHEN m.nickname_key LIKE ? ESCAPE '\\' "
                            "THEN 1 ELSE 2 END, m.last_seen DESC, m.id LIMIT ?",
                        {asker, asker, "%" + prefix, key, prefix, kMaxPeople});
}

std::vector<SqlRow> online(OperationContext& c, std::int64_t asker) {
    return c.db().query(std::string(kPeopleColumns) +
                            "WHERE m.last_seen >= ? AND m.id <> ? ORDER BY m.last_seen DESC, m.id LIMIT ?",
                        {asker, asker, c.nowMs() - kOnlineWindowMs, asker, kMaxPeople});
}

std::string findPeople(OperationContext& c) {
    const std::int64_t asker = c.member();
    const std::string nickname = c.optional("nickname").value_or("");
    return peopleAnswer(c, nickname.empty() ? online(c, asker) : byNickname(c, nickname, asker), asker);
}

// No position is sent: nearby means the same location text, among members who chose to be
// found that way.
std::string findNear(OperationContext& c) {
    const std::int64_t asker = c.member();
    return peopleAnswer(c,
                        c.db().query(std::string(kPeopleColumns) +
                                         "JOIN members me ON me.id = ? WHERE me.location <> '' "
                                         "AND m.location = me.location AND m.findable_nearby = 1 AND m.id <> me.id "
                                         "ORDER BY m.last_seen DESC, m.id LIMIT ?",
                                     {asker, asker, asker, kMaxPeople}),
                        asker);
}

}  // namespace

void addPeopleOperations(ServiceApi& api) {
    api.add("zelvan.member.findpeople", findPeople);
    api.add("zelvan.member.findnear", findNear);
}

}  // namespace zv::service
