/*
 * Sends profile and follow requests through the adapter, signing the account-bound ones with the
 * current account's email and password, both empty when there is no current account. The adapter's
 * operation type decides what happens to an answer: types 6, 7 and 8 are parsed from "rsp" into
 * one profile, 13 and 16 from "user" into a follow list, and 17 from "Rep", handed on as the
 * parsed items. Every other type reaches the delegate as raw answer text. changeProfileParameters
 * turns a profile into the fields a profile change sends.
 */
#include "webclient/ZVProfileManager.h"

#include <charconv>
#include <optional>

#include "data/ProfileUtil.h"

#include "data/ZVAccount.h"
#include "platform/DeviceIdentifier.h"
#include "webclient/AnswerStatus.h"
#include "webclient/ItemFields.h"

namespace zv::webclient {
namespace {

std::string accountEmail() { return data::zvCurrentAccount() ? data::zvCurrentAccount()->email() : std::string(); }
std::string accountPassword() {
    return data::zvCurrentAccount() ? data::zvCurrentAccount()->password() : std::string();
}

struct CalendarDate {
    int year, month, day;
};

// The whole text must be a number, since from_chars must stop at its end: "12" gives 12, while
// "1a" or an empty text gives nothing.
std::optional<int> digits(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A date written exactly as "yyyy-MM-dd" that the Gregorian calendar has.
std::optional<CalendarDate> birthday(std::string_view text) {
    // Fixed positions: the year is characters 0–3, the month 5–6 and the day 8–9, so "2024-3-05"
    // is rejected by its length alone.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = digits(text.substr(0, 4));
    const auto month = digits(text.substr(5, 2));
    const auto day = digits(text.substr(8, 2));
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1) return std::nullopt;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2024 and 2000 are leap years, 1900 is not (divisible by 100 but not by
    // 400).
    const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
    const int inMonth = kDays[*month - 1] + (*month == 2 && leap ? 1 : 0);
    // Checks the day against the month's length, so "2024-02-29" passes while "2023-02-29" has
    // only 28 days to fit in and gives nothing.
    if (*day > inMonth) return std::nullopt;
    return CalendarDate{*year, *month, *day};
}

}  // namespace

ParameterDictionary ZVProfileManager::changeProfileParameters(const data::ZVProfile& profile) {
    ParameterDictionary parameters;
    parameters.set("nickname", profile.nickNameP);
    // An invalid or empty birthday sends no birth fields at all, rather than zeros.
    if (const auto date = birthday(profile.birthdayP)) {
        parameters.set("birth_year", std::to_string(date->year));
        parameters.set("birth_month", std::to_string(date->month));
        parameters.set("birth_day", std::to_string(date->day));
    }
    parameters.set("sex", profile.sexP == "男" ? "1" : profile.sexP == "女" ? "2" : "0");
    parameters.set("content", profile.content);
    parameters.set("myheight", std::to_string(profile.heightP));
    parameters.set("myweight", std::to_string(profile.weightP));
    parameters.set("step_length", std::to_string(profile.walkLengthP));
    parameters.set("run_step_length", std::to_string(profile.runLengthP));
    parameters.set("username", profile.username);
    parameters.set("goal_type", std::to_string(profile.goal_type));
    const float goal = data::ProfileUtil::convertWeekGoal(profile.weekGoalP, profile.goal_type);
    // The converted goal is cut toward zero before it is sent, so 4.7 goes out as "4".
    parameters.set("goal", std::to_string(static_cast<std::int64_t>(goal)));
    return parameters;
}

ZVProfileManager::ZVProfileManager() {
    adapter_.setApiRequestDelegate(this);
    parser_.setParserDelegate(this);
    // So result() holds an empty profile list before any answer has arrived.
    result_ = std::vector<data::ZVProfile>{};
}

// Stops work in flight before clearing the delegate pointers, so neither helper keeps a pointer to
// this manager.
ZVProfileManager::~ZVProfileManager() {
    cancelRequest();
    adapter_.setApiRequestDelegate(nullptr);
    parser_.setParserDelegate(nullptr);
}

void ZVProfileManager::fetchSelfProfile() {
    adapter_.zvAPIFetchProfileFromZelvanNetDetail(accountEmail(), accountPassword());
}

void ZVProfileManager::fetchOtherProfileForUser(const std::string& user) {
    adapter_.zvAPIFetchOtherProfileFromZelvanNetByZelvanAccount(user);
}

void ZVProfileManager::changeProfile(const ParameterDictionary& dictionary) { adapter_.zvAPIChangeProfile(dictionary); }

void ZVProfileManager::fetchProfileIcon(const std::string& url) { adapter_.loadImageData(url); }

void ZVProfileManager::bindProduct() {
    adapter_.zvAPIBindToZelvanNet("21-" + platform::DeviceIdentifier::uniqueIdentifier(), accountEmail(),
                                  accountPassword());
}

void ZVProfileManager::addFollow(const std::string& memberId) {
    adapter_.zvAPIAddFollowing(memberId, accountEmail(), accountPassword());
}

void ZVProfileManager::deleteFollow(const std::string& memberId) {
    adapter_.zvAPIDeleteFollowing(memberId, accountEmail(), accountPassword());
}

void ZVProfileManager::getFollowingList(const std::string& memberName, int page) {
    adapter_.zvAPIShowFollowingByPage(memberName, std::to_string(page), accountEmail(), accountPassword());
}

void ZVProfileManager::getFollowerList(const std::string& memberName, int page) {
    adapter_.zvAPIShowFollowerByPage(memberName, std::to_string(page), accountEmail(), accountPassword());
}

void ZVProfileManager::judgeFollowing(const std::string& ids) { adapter_.zvAPICheckFollow(ids); }

// Stops both stages: a request not yet answered and the parse of an answer already received.
void ZVProfileManager::cancelRequest() {
    adapter_.cancelRequest();
    parser_.cancelParse();
}

void ZVProfileManager::zvAPIRequestDidFinish(const std::string& data) {
    const int type = adapter_.apiType();
    const char* item = nullptr;
    if (type == 6 || type == 7 || type == 8) item = "rsp";
    if (type == 13 || type == 16) item = "user";
    if (type == 17) item = "Rep";
    // Types with no parse root, 44 included, skip the parser and pass the answer text on
    // unchanged.
    if (type == 44 || !item) {
        if (delegate_) delegate_->zelvanActionDidFinishWithResult(data);
        return;
    }
    parser_.setParseBeginString(item);
    parser_.parse(data);
}

void ZVProfileManager::zvAPIRequestrequestWithError(const platform::HttpError& error) {
    // Set before the delegate hears of the failure, so isSucced() already reads false inside that
    // call.
    isSucced_ = false;
    if (delegate_) delegate_->zelvanActionDidFailWithResult(&error);
}

void ZVProfileManager::parseXMLDidFinish(ParsedList& list) {
    const int type = adapter_.apiType();
    const bool ok = takeOkStatus(list);
    // Follow lists keep every item; the other parsed types keep at most the first item as a
    // profile, and type 17 keeps none.
    if (type == 13 || type == 16) {
        std::vector<data::ZVFollow> follows;
        if (ok) {
            for (const ParsedItem& item : list) follows.push_back(followFromItem(item));
        }
        result_ = std::move(follows);
    } else {
        std::vector<data::ZVProfile> profiles;
        if (ok && !list.empty() && type != 17) profiles.push_back(profileFromItem(list.front()));
        result_ = std::move(profiles);
    }
    // A status that is not ok still leaves result_ as an empty list of the matching kind and still
    // reports a finish, after the error info is shown.
    if (!ok) adapter_.showErrorInfo();
    if (!delegate_) return;
    if (type == 17) {
        // Type 17 hands over a copy of the parsed items instead of result_, which is always empty
        // for it.
        delegate_->zelvanActionDidFinishWithResult(ParsedList(list));
    } else {
        delegate_->zelvanActionDidFinishWithResult(result_);
    }
}

data::ZVProfile ZVProfileManager::profileFromItem(const ParsedItem& item) {
    const ItemFields f(item);
    data::ZVProfile p;
    // A key missing from the item leaves the field at the profile's default instead of overwriting
    // it.
    auto text = [&](const char* key, std::string& field) {
        if (auto value = f.text(key)) field = *value;
    };
    text("name", p.nickNameP);
    text("email", p.email);
    text("username", p.username);
    text("id", p.id);
    text("icon", p.icon);
    text("url", p.url);
    text("birth_day", p.birthdayP);
    text("location", p.location);
    text("content", p.content);
    text("sex", p.sexP);
    p.stat_msg = f.integer("stat_msg");
    p.stat_friends = f.integer("stat_friends");
    p.stat_followers = f.integer("stat_followers");
    p.stat_followings = f.integer("stat_followings");
    // The leading number is cast to an integer, dropping any fraction.
    p.weightP = static_cast<std::int64_t>(f.leadingNumber("weight"));
    p.heightP = static_cast<std::int64_t>(f.leadingNumber("height"));
    p.level = f.integer("level");
    p.health_level = f.integer("health_level");
    p.bank_balance = static_cast<double>(f.integer("bank_balance"));
    p.runLengthP = f.integer("run_step_length");
    p.walkLengthP = f.integer("step_length");
    const std::optional<double> goalType = f.number("goal_type");
    // goal_type changes only when the answer carries it; otherwise the profile's default type
    // stays.
    if (goalType) p.goal_type = static_cast<std::int64_t>(*goalType);
    p.weekGoalP = f.integer("weekly_goal");
    // A distance goal travels in metres and is kept in kilometres.
    if (goalType && p.goal_type == 2) p.weekGoalP /= 1000;
    p.weekly_finish = static_cast<double>(f.integer("weekly_finish"));
    return p;
}

data::ZVFollow ZVProfileManager::followFromItem(const ParsedItem& item) {
    const ItemFields f(item);
    data::ZVFollow follow;
    follow.f_user_id = f.text("user_id");
    follow.f_nick_name = f.text("nick_name");
    follow.f_id = f.text("id");
    follow.f_create_time = f.text("create_time");
    follow.f_friend_state = f.integer("friend_state");
    follow.f_is_self_user = f.text("is_self_user");
    follow.f_photo = f.text("photo");
    follow.f_self_follower_flag = f.text("self_follower_flag");
    follow.f_self_following_flag = f.text("self_following_flag");
    follow.f_user_name = f.text("user_name");
    return follow;
}

}  // namespace zv::webclient
