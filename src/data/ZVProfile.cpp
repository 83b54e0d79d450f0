#include "data/ZVProfile.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/RunLoop.h"

namespace zv::data {
namespace {

using Text = std::string ZVProfile::*;
using Integer = std::int64_t ZVProfile::*;
using Real = double ZVProfile::*;

constexpr std::array<std::pair<const char*, Text>, 11> kTexts{{
    {"nickNameP", &ZVProfile::nickNameP}, {"email", &ZVProfile::email},
    {"password", &ZVProfile::password},   {"username", &ZVProfile::username},
    {"id", &ZVProfile::id},               {"icon", &ZVProfile::icon},
    {"url", &ZVProfile::url},             {"birthdayP", &ZVProfile::birthdayP},
    {"location", &ZVProfile::location},   {"content", &ZVProfile::content},
    {"sexP", &ZVProfile::sexP},
}};

constexpr std::array<std::pair<const char*, Integer>, 15> kIntegers{{
    {"isBand", &ZVProfile::isBand},
    {"mode", &ZVProfile::mode},
    {"ageP", &ZVProfile::ageP},
    {"stat_msg", &ZVProfile::stat_msg},
    {"stat_friends", &ZVProfile::stat_friends},
    {"stat_followings", &ZVProfile::stat_followings},
    {"stat_followers", &ZVProfile::stat_followers},
    {"weightP", &ZVProfile::weightP},
    {"heightP", &ZVProfile::heightP},
    {"level", &ZVProfile::level},
    {"health_level", &ZVProfile::health_level},
    {"runLengthP", &ZVProfile::runLengthP},
    {"walkLengthP", &ZVProfile::walkLengthP},
    {"goal_type", &ZVProfile::goal_type},
    {"weekGoalP", &ZVProfile::weekGoalP},
}};

constexpr std::array<std::pair<const char*, Real>, 2> kReals{{
    {"bank_balance", &ZVProfile::bank_balance},
    {"weekly_finish", &ZVProfile::weekly_finish},
}};

constexpr const char* kUploadDate = "sport_upload_date";

}  // namespace

ZVProfile::ZVProfile() : sport_upload_date(platform::RunLoop::currentTime()) {}

ValueDictionary ZVProfile::properties_aps() const {
    ValueDictionary d;
    for (auto [name, field] : kTexts) d.emplace(name, this->*field);
    for (auto [name, field] : kIntegers) d.emplace(name, this->*field);
    for (auto [name, field] : kReals) d.emplace(name, this->*field);
    d.emplace(kUploadDate, sport_upload_date);
    return d;
}

bool ZVProfile::setValue(std::string_view name, const Value& value) {
    for (auto [n, field] : kTexts) {
        if (name == n) {
            this->*field = value.toText();
            return true;
        }
    }
    for (auto [n, field] : kIntegers) {
        if (name == n) {
            this->*field = value.toInt();
            return true;
        }
    }
    for (auto [n, field] : kReals) {
        if (name == n) {
            this->*field = value.toDouble();
            return true;
        }
    }
    if (name == kUploadDate) {
        sport_upload_date = value.isNothing() ? platform::RunLoop::currentTime() : value.toDate();
        return true;
    }
    return false;
}

int ZVProfile::yearOfDate(Date date) {
    const std::time_t t = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_year + 1900;
}

int ZVProfile::ageNumber() const {
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // A birthday that is not a plain "yyyy-MM-dd" date gives age 0.
    if (std::sscanf(birthdayP.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3 || month < 1 ||
        month > 12 || day < 1 || day > 31) {
        return 0;
    }
    return yearOfDate(platform::RunLoop::currentTime()) - year;
}

float ZVProfile::calculationDayKcal() const {
    const auto w = static_cast<int>(weightP);
    const auto h = static_cast<int>(heightP);
    const int a = ageNumber();
    double kcal;
    if (sexP == "男") {
        const float heightPart = 5.0f * static_cast<float>(h);
        kcal = ((w * 13.7 + 66.5) + heightPart) + a * (-6.8);
    } else {
        kcal = ((w * 9.55 + 655.0) + h * 1.85) + a * (-4.7);
    }
    return static_cast<float>(kcal);
}

}  // namespace zv::data
