#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/Value.h"

namespace zv::data {

// The user's profile: identity on the service, body data, step lengths, the weekly goal,
// social counters and the time of the last upload. Stored under the same field names.
class ZVProfile {
public:
    ZVProfile();  // texts empty, numbers 0, sport_upload_date now

    std::string nickNameP, email, password, username, id, icon, url, birthdayP, location, content, sexP;
    std::int64_t isBand = 0, mode = 0, ageP = 0, stat_msg = 0, stat_friends = 0, stat_followings = 0,
                 stat_followers = 0, weightP = 0, heightP = 0, level = 0, health_level = 0,
                 runLengthP = 0, walkLengthP = 0, goal_type = 0, weekGoalP = 0;
    double bank_balance = 0.0, weekly_finish = 0.0;
    Date sport_upload_date;

    // Every field by name; no field is ever nothing.
    ValueDictionary properties_aps() const;
    // Sets a field by name. Nothing resets it to its default; unknown names are ignored
    // and reported by the return value.
    bool setValue(std::string_view name, const Value& value);

    std::int64_t dayGoalP() const { return weekGoalP / 7; }
    int ageNumber() const;
    static int yearOfDate(Date date);
    float calculationDayKcal() const;
};

}  // namespace zv::data
