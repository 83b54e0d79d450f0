#pragma once

#include <string>
#include <vector>

#include "data/ADByDay.h"
#include "platform/Date.h"

namespace zv::data {
class ZVAccount;
}

namespace zv::app {

// The last days' energy as the day chart draws it: one total per local day, oldest
// first, and the chart's scale.
class DayHistory {
public:
    static constexpr int kDays = 7;

    DayHistory() = default;
    // `dayKcal` is the profile's daily energy estimate, the resting share of every day.
    DayHistory(std::vector<data::ADByDay> days, float dayKcal);

    // The starts (local midnight) of the n days that end with today's, oldest first,
    // stepped by the calendar so days of 23 or 25 hours are neither skipped nor repeated.
    static std::vector<platform::Date> lastDays(platform::Date now, int n);
    // The account's stored totals for those days; caseDate is each day's start.
    static std::vector<data::ADByDay> filterLastAdminsByDay(const data::ZVAccount& account, platform::Date now,
                                                            int n);
    // The resting share of a day; an estimate that is not a positive number gives 0.
    static float dayEnergy(float dayKcal);
    // The largest day plus two resting shares, at least three shares, four when there is
    // no activity. 0 only when there is nothing to draw at all.
    static double initMaxValue(const std::vector<data::ADByDay>& days, float DKcal);
    // "month.day" of the day, in the local calendar.
    static std::string label(const data::ADByDay& day);

    const std::vector<data::ADByDay>& days() const { return days_; }
    float DKcal() const { return DKcal_; }
    double maxValue() const { return maxValue_; }

    // A day's bar: its kcal plus the resting share.
    double dayKcalOf(const data::ADByDay& day) const;
    // The bar height of a day in a plot of that height; 0 when there is no scale.
    double heightFor(const data::ADByDay& day, double plotHeight) const;

private:
    std::vector<data::ADByDay> days_;
    float DKcal_ = 0;
    double maxValue_ = 0;
};

}  // namespace zv::app
