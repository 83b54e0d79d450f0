/*
 * Serves the four member profile operations that addProfileOperations registers: looking up a
 * member by user name or e-mail, building the profile answer and applying a profile change. Each
 * read names a member, picks a Viewer, and hands both to profileAnswer, which reads the member row
 * with its counts in one query and then writes the elements. changeProfile first turns the request
 * into a ProfileChange with changeOf, then writes every field in one UPDATE inside a transaction.
 * Fields the request left out go in as NULL, so COALESCE keeps their stored values. The answer is
 * the caller's own profile, read after the commit.
 */
#include "Answer.h"
#include "ApiError.h"
#include "BodyMeasures.h"
#include "MemberIdentity.h"
#include "Nicknames.h"
#include "Operations.h"
#include "SocialItems.h"
#include "WeeklyProgress.h"
#include "platform/LocalTime.h"

namespace zv::service {
namespace {

// Limits are in bytes of UTF-8 text, not characters.
constexpr std::size_t kMaxContentBytes = 512;
constexpr std::size_t kMaxLocationBytes = 64;
// The top goal, turned from km into metres (10'000'000 × 1000), still fits comfortably in 64 bits.
constexpr std::int64_t kMaxGoal = 10'000'000;
constexpr std::int64_t kMetresPerKm = 1000;
constexpr int kDistanceGoal = 2;

// Who looks at a profile decides what it shows besides the public elements: the member sees
// their e-mail and privacy choice; another member sees how the two of them follow each other.
enum class Viewer { Anyone, Self, OtherMember };

// The member that a sign-in e-mail or a user name names.
std::optional<std::int64_t> memberByNameOrEmail(Database& db, const std::string& name) {
    // Text that memberIdOfUserName accepts is looked up only as a user name and never as an
    // e-mail; any other text must equal a stored e-mail exactly.
    if (memberIdOfUserName(name)) return memberNamed(db, name);
    const auto rows = db.query("SELECT id FROM members WHERE email = ?", {name});
    if (rows.empty()) return std::nullopt;
    return asInt(rows[0][0]);
}

// The app reads these exact spellings.
std::string flag(bool value) { return value ? "True" : "False"; }

// The profile document. The app reads it as one flat item cut at rsp, so every element
// name appears once.
std::string profileAnswer(OperationContext& c, std::int64_t id, Viewer viewer, std::int64_t askerId = 0) {
    const auto rows = c.db().query(
        "SELECT email, nickname, birthday, location, content, sex, height, weight_tenths, walk_length, run_length, "
        "goal_type, week_goal, level, health_level, bank_balance, findable_nearby, "
        "(SELECT COUNT(*) FROM statuses WHERE member_id = m.id), "
        "(SELECT COUNT(*) FROM follows f JOIN follows back ON back.follower_id = f.following_id "
        "AND back.following_id = f.follower_id WHERE f.follower_id = m.id), "
        "(SELECT COUNT(*) FROM follows WHERE following_id = m.id), "
        "(SELECT COUNT(*) FROM follows WHERE follower_id = m.id), "
        "(SELECT COUNT(*) FROM comments WHERE member_id = m.id) "
        "FROM members m WHERE m.id = ?",
        {id});
    // at(0) throws std::out_of_range when no member has this id; callers pass ids that were
    // already looked up or the signed-in member.
    const SqlRow& r = rows.at(0);
    XmlWriter answer = Answer::ok();
    answer.element("id", id);
    answer.element("username", userNameOf(id));
    // Other viewers still get the element, empty, so the answer has the same shape for everyone.
    answer.element("email", viewer == Viewer::Self ? asText(r[0]) : "");
    answer.element("name", asText(r[1]));
    answer.element("icon", iconUrlOf(c.baseUrl(), id));
    answer.element("url", pageUrlOf(c.baseUrl(), id));
    answer.element("birth_day", asText(r[2]));
    answer.element("location", asText(r[3]));
    answer.element("content", asText(r[4]));
    answer.element("sex", sexTextOf(asInt(r[5])));
    answer.element("height", asInt(r[6]));
    // weight_tenths is stored in 0.1 kg; formatTenths turns it into text for the answer.
    answer.element("weight", formatTenths(asInt(r[7])));
    answer.element("step_length", asInt(r[8]));
    answer.element("run_step_length", asInt(r[9]));
    answer.element("goal_type", asInt(r[10]));
    answer.element("weekly_goal", asInt(r[11]));
    answer.element("weekly_finish", weeklyFinish(c.db(), id, c.nowMs()));
    // The counts are columns 16 to 20 of the query: statuses, mutual follows, followers,
    // followings, comments. The element order differs from the column order, so match each index
    // to the SELECT list.
    answer.element("stat_msg", asInt(r[16]));
    answer.element("stat_friends", asInt(r[17]));
    answer.element("stat_followers", asInt(r[18]));
    answer.element("stat_followings", asInt(r[19]));
    answer.element("stat_comments", asInt(r[20]));
    answer.element("level", asInt(r[12]));
    answer.element("health_level", asInt(r[13]));
    answer.element("bank_balance", asInt(r[14]));
    // Only the member sees their own findable_nearby setting.
    if (viewer == Viewer::Self) answer.element("nearby", asInt(r[15]));
    if (viewer == Viewer::OtherMember) {
        const auto follows = [&c](std::int64_t follower, std::int64_t following) {
            // Each flag runs its own query. A row means the first member follows the second.
            return !c.db().query("SELECT 1 FROM follows WHERE follower_id = ? AND following_id = ?", {follower, following})
                        .empty();
        };
        answer.element("is_self_user", flag(false));
        // This is true when the asker follows the shown member; self_follower_flag is true when
        // the shown member follows the asker.
        answer.element("self_following_flag", flag(follows(askerId, id)));
        answer.element("self_follower_flag", flag(follows(id, askerId)));
    }
    return answer.finish();
}

std::string publicProfile(OperationContext& c) {
    const auto id = memberByNameOrEmail(c.db(), c.required("username"));
    if (!id) throw ApiError(ErrorCode::NotFound, "no such member");
    return profileAnswer(c, *id, Viewer::Anyone);
}

std::string ownProfile(OperationContext& c) { return profileAnswer(c, c.member(), Viewer::Self); }

std::string otherProfile(OperationContext& c) {
    const std::int64_t asker = c.member();
    const auto id = memberNamed(c.db(), c.required("user"));
    if (!id) throw ApiError(ErrorCode::NotFound, "no such member");
    // Naming oneself gives the Self view, with e-mail and nearby, rather than the follow flags.
    return *id == asker ? profileAnswer(c, asker, Viewer::Self) : profileAnswer(c, *id, Viewer::OtherMember, asker);
}

// What a changeprofile request asks to change; an absent key leaves its value as it is.
struct ProfileChange {
    std::optional<std::string> nickname;
    std::optional<std::string> birthday;
    std::optional<std::int64_t> sex;
    std::optional<std::string> content;
    std::optional<std::string> location;
    std::optional<std::int64_t> height;
    std::optional<std::int64_t> weightTenths;
    std::optional<std::int64_t> walkLength;
    std::optional<std::int64_t> runLength;
    std::optional<std::int64_t> goalType;
    // The stored week_goal differs: changeProfile turns km into metres when the goal is a distance
    // goal.
    std::optional<std::int64_t> goal;  // as sent: km for a distance goal
    std::optional<std::int64_t> nearby;
};

std::optional<std::string> textOfAtMost(const OperationContext& c, const std::string& key, std::size_t maxBytes) {
    auto text = c.optional(key);
    // An empty text passes this check and is stored, so an empty content or location clears the
    // field, unlike an empty nickname.
    if (text && text->size() > maxBytes) {
        throw ApiError(ErrorCode::BadRequest, "parameter " + key + " is longer than " + std::to_string(maxBytes) + " bytes");
    }
    return text;
}

// The birthday comes in three parts; all three or none.
std::optional<std::string> birthdayOf(const OperationContext& c) {
    // The year's upper bound comes from the date of nowMs, so a birth year after the current year
    // is refused before the full date is checked.
    const std::string today = platform::formatDate(platform::Date(platform::Duration(c.nowMs())), "yyyy-MM-dd");
    const auto year = c.optionalInteger("birth_year", 1900, std::stoll(today.substr(0, 4)));
    const auto month = c.optionalInteger("birth_month", 1, 12);
    const auto day = c.optionalInteger("birth_day", 1, 31);
    // If none of the three is sent, the birthday stays as stored. If only one or two are sent, the
    // request is refused.
    if (!year && !month && !day) return std::nullopt;
    if (!year || !month || !day || !platform::isCalendarTime(static_cast<int>(*year), static_cast<int>(*month),
                                                             static_cast<int>(*day))) {
        throw ApiError(ErrorCode::BadRequest, "the birthday is not a date");
    }
    char text[16];
    // Zero padding gives the stored "yyyy-MM-dd" form. For example, 1985, 3, 7 becomes
    // "1985-03-07".
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(*year), static_cast<int>(*month),
                  static_cast<int>(*day));
    // This compares the texts character by character, which orders fixed-width dates by time. A
    // date later today's year, month and day is refused, and today itself is allowed.
    if (text > today) throw ApiError(ErrorCode::BadRequest, "the birthday is in the future");
    return text;
}

ProfileChange changeOf(const OperationContext& c) {
    ProfileChange change;
    // An empty nickname is treated as absent and leaves the stored one.
    if (auto nickname = c.optional("nickname"); nickname && !nickname->empty()) change.nickname = nickname;
    change.birthday = birthdayOf(c);
    // 0 (unknown) is what the app sends when the member chose nothing: it changes nothing.
    if (const auto sex = c.optionalInteger("sex", 0, 2); sex && *sex != 0) change.sex = sex;
    change.content = textOfAtMost(c, "content", kMaxContentBytes);
    change.location = textOfAtMost(c, "location", kMaxLocationBytes);
    // The height is received in tenths and stored in whole cm, truncated: 1755 becomes 175.
    if (const auto height = optionalTenths(c, "myheight", kMinHeightTenths, kMaxHeightTenths)) change.height = *height / 10;
    change.weightTenths = optionalTenths(c, "myweight", kMinWeightTenths, kMaxWeightTenths);
    change.walkLength = c.optionalInteger("step_length", kMinStepCm, kMaxStepCm);
    change.runLength = c.optionalInteger("run_step_length", kMinStepCm, kMaxStepCm);
    change.goalType = c.optionalInteger("goal_type", 0, 2);
    change.goal = c.optionalInteger("goal", 1, kMaxGoal);
    change.nearby = c.optionalInteger("nearby", 0, 1);
    return change;
}

template <typename T>
SqlValue orNull(const std::optional<T>& value) {
    // The empty SqlValue binds as NULL, so the COALESCE in the UPDATE keeps that column's current
    // value.
    if (!value) return SqlValue();
    return SqlValue(*value);
}

std::string changeProfile(OperationContext& c) {
    const std::int64_t id = c.member();
    const ProfileChange change = changeOf(c);

    Transaction transaction(c.db());
    // The check runs inside the transaction, so no other writer can take the nickname before this
    // UPDATE commits.
    if (change.nickname) checkNicknameFree(c.db(), *change.nickname, id);
    std::optional<std::int64_t> weekGoal;
    if (change.goal) {
        const std::int64_t type =
            change.goalType.value_or(asInt(c.db().scalar("SELECT goal_type FROM members WHERE id = ?", {id})));
        // A distance goal of 5 km is stored as 5000 m. A kcal or step goal is stored as sent.
        weekGoal = type == kDistanceGoal ? *change.goal * kMetresPerKm : *change.goal;
    }
    const std::optional<std::string> nicknameKey =
        change.nickname ? std::optional(nicknameKeyOf(*change.nickname)) : std::nullopt;
    c.db().execute(
        "UPDATE members SET nickname = COALESCE(?, nickname), nickname_key = COALESCE(?, nickname_key), "
        "birthday = COALESCE(?, birthday), sex = COALESCE(?, sex), content = COALESCE(?, content), "
        "location = COALESCE(?, location), height = COALESCE(?, height), weight_tenths = COALESCE(?, weight_tenths), "
        "walk_length = COALESCE(?, walk_length), run_length = COALESCE(?, run_length), "
        "goal_type = COALESCE(?, goal_type), week_goal = COALESCE(?, week_goal), "
        "findable_nearby = COALESCE(?, findable_nearby) WHERE id = ?",
        {orNull(change.nickname), orNull(nicknameKey), orNull(change.birthday), orNull(change.sex),
         orNull(change.content), orNull(change.location), orNull(change.height), orNull(change.weightTenths),
         orNull(change.walkLength), orNull(change.runLength), orNull(change.goalType), orNull(weekGoal),
         orNull(change.nearby), id});
    transaction.commit();
    // This is read after the commit, so the answer shows the values as stored.
    return profileAnswer(c, id, Viewer::Self);
}

}  // namespace

void addProfileOperations(ServiceApi& api) {
    api.add("zelvan.member.profile", publicProfile);
    api.add("zelvan.member.profile.detail", ownProfile);
    api.add("zelvan.member.otherprofile", otherProfile);
    api.add("zelvan.member.changeprofile", changeProfile);
}

}  // namespace zv::service
