/*
 * Gives the profile record name-based access through a field table, and derives an age and a daily
 * calorie estimate from the stored birthday, sex, weight and height. ageNumber parses birthdayP
 * and subtracts its year from the current local year. calculationDayKcal feeds that age, with
 * weight and height as whole numbers, into one of two formulas chosen by sexP.
 */
#include "data/ZVProfile.h"

#include <cstdio>
#include <ctime>

#include "data/RecordFields.h"
#include "platform/RunLoop.h"

namespace zv::data {
namespace {

// Every member is listed, so properties_aps covers them all; setValue here reports an unknown name
// only through its return value.
const auto kFields = std::make_tuple(
    Field{"nickNameP", &ZVProfile::nickNameP},
    Field{"email", &ZVProfile::email},
    Field{"password", &ZVProfile::password},
    Field{"username", &ZVProfile::username},
    Field{"id", &ZVProfile::id},
    Field{"icon", &ZVProfile::icon},
    Field{"url", &ZVProfile::url},
    Field{"birthdayP", &ZVProfile::birthdayP},
    Field{"location", &ZVProfile::location},
    Field{"content", &ZVProfile::content},
    Field{"sexP", &ZVProfile::sexP},
    Field{"isBand", &ZVProfile::isBand},
    Field{"mode", &ZVProfile::mode},
    Field{"ageP", &ZVProfile::ageP},
    Field{"stat_msg", &ZVProfile::stat_msg},
    Field{"stat_friends", &ZVProfile::stat_friends},
    Field{"stat_followings", &ZVProfile::stat_followings},
    Field{"stat_followers", &ZVProfile::stat_followers},
    Field{"weightP", &ZVProfile::weightP},
    Field{"heightP", &ZVProfile::heightP},
    Field{"level", &ZVProfile::level},
    Field{"health_level", &ZVProfile::health_level},
    Field{"bank_balance", &ZVProfile::bank_balance},
    Field{"runLengthP", &ZVProfile::runLengthP},
    Field{"walkLengthP", &ZVProfile::walkLengthP},
    Field{"goal_type", &ZVProfile::goal_type},
    Field{"weekGoalP", &ZVProfile::weekGoalP},
    Field{"weekly_finish", &ZVProfile::weekly_finish},
    Field{"sport_upload_date", &ZVProfile::sport_upload_date});

}  // namespace

// The upload date starts at the current time rather than at the clock's epoch.
ZVProfile::ZVProfile() : sport_upload_date(platform::RunLoop::currentTime()) {}

ValueDictionary ZVProfile::properties_aps() const { return fieldValues(*this, kFields); }

bool ZVProfile::setValue(std::string_view name, const Value& value) { return setField(*this, kFields, name, value); }

int ZVProfile::yearOfDate(Date date) {
    const std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    // The year is taken in the device's local time zone; tm_year counts from 1900.
    localtime_r(&t, &local);
    return local.tm_year + 1900;
}

int ZVProfile::ageNumber() const {
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // A birthday that is not a plain "yyyy-MM-dd" date gives age 0.
    if (std::sscanf(birthdayP.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3 || month < 1 ||
        month > 12 || day < 1 || day > 31) {
        // An empty birthday makes sscanf return fewer than 3, and text after the date makes it
        // return 4, so both cases end here.
        return 0;
    }
    // Month and day are ignored, so the age rises on the first day of each year, not on the
    // birthday.
    return yearOfDate(platform::RunLoop::currentTime()) - year;
}

float ZVProfile::calculationDayKcal() const {
    const auto w = static_cast<int>(weightP);
    const auto h = static_cast<int>(heightP);
    // An unparsable birthday gives age 0, which removes the age term from either formula.
    const int a = ageNumber();
    double kcal;
    // Only the exact text "男" takes this branch. Example: weight 70, height 175, age 30 gives 959
    // + 66.5 + 875 − 204 = 1696.5.
    if (sexP == "男") {
        const float heightPart = 5.0f * static_cast<float>(h);
        kcal = ((w * 13.7 + 66.5) + heightPart) + a * (-6.8);
    } else {
        // Any other sexP, including empty, lands here. Example: weight 55, height 160, age 30
        // gives 525.25 + 655 + 296 − 141 = 1335.25.
        kcal = ((w * 9.55 + 655.0) + h * 1.85) + a * (-4.7);
    }
    return static_cast<float>(kcal);
}

}  // namespace zv::data
