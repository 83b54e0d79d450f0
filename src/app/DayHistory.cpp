/*
 * Computes the day chart's data: the local-day starts of the last n days, each day's summed totals
 * from the account, and the scale the bars are drawn against. Every bar is the day's calorie
 * divided by 10 plus a fixed resting share. The maximum adds room for two more shares and never
 * falls below three.
 */
#include "app/DayHistory.h"

#include <algorithm>
#include <cmath>

#include "data/ZVAccount.h"
#include "platform/LocalTime.h"

namespace zv::app {

DayHistory::DayHistory(std::vector<data::ADByDay> days, float dayKcal)
    : days_(std::move(days)), DKcal_(dayEnergy(dayKcal)), maxValue_(initMaxValue(days_, DKcal_)) {}

std::vector<platform::Date> DayHistory::lastDays(platform::Date now, int n) {
    const platform::LocalFields today = platform::breakDown(now);
    std::vector<platform::Date> starts;
    // Counting k down from n − 1 to 0 puts the oldest day first; n of 0 or less gives no days.
    for (int k = n - 1; k >= 0; --k) {
        // Day 0 and below normalise into the month before, as mktime does.
        starts.push_back(platform::composeLocal(today.year, today.month, today.day - k));
    }
    return starts;
}

std::vector<data::ADByDay> DayHistory::filterLastAdminsByDay(const data::ZVAccount& account, platform::Date now,
                                                             int n) {
    std::vector<data::ADByDay> days;
    for (const platform::Date start : lastDays(now, n)) {
        data::ADByDay day = data::ZVAccount::sumaryAdMins(account.adByMinsAtDate(start));
        day.caseDate = start;
        days.push_back(day);
    }
    return days;
}

// NaN, infinity, zero and negative estimates all become 0, so no bar is shifted by a bad profile
// value.
float DayHistory::dayEnergy(float dayKcal) { return std::isfinite(dayKcal) && dayKcal > 0 ? dayKcal : 0.0f; }

double DayHistory::initMaxValue(const std::vector<data::ADByDay>& days, float DKcal) {
    double largest = 0;
    for (const data::ADByDay& day : days) largest = std::max(largest, day.calorie);
    // Example: with the largest day at 3000 and a share of 500, kcal is 300, giving 800, then
    // 1300, then raised to the floor of 1500. With no activity the value is 1500 + 500 = 2000.
    const double kcal = largest / 10;
    double maxValue = kcal == 0 ? 3.0 * DKcal : kcal + DKcal;
    maxValue += DKcal;
    return std::max(maxValue, 3.0 * DKcal);
}

std::string DayHistory::label(const data::ADByDay& day) {
    const platform::LocalFields f = platform::breakDown(day.caseDate);
    return std::to_string(f.month) + "." + std::to_string(f.day);
}

double DayHistory::dayKcalOf(const data::ADByDay& day) const { return day.calorie / 10 + DKcal_; }

double DayHistory::heightFor(const data::ADByDay& day, double plotHeight) const {
    // A scale of zero, NaN or infinity draws every bar at 0 instead of dividing by it.
    if (!(maxValue_ > 0) || !std::isfinite(maxValue_)) return 0;
    // Example: a day at 3000 with a share of 500 makes a bar of 800; on a 150-pixel plot with a
    // scale of 1500 it is 80 pixels tall.
    return std::max(0.0, dayKcalOf(day) * plotHeight / maxValue_);
}

}  // namespace zv::app
