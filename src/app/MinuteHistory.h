#pragma once

#include <vector>

#include "data/ADByMins.h"
#include "platform/Date.h"

namespace zv::app {

// Today's energy in ten-minute slots, as the minute chart draws it: the records merged
// into slots counted from local midnight, the resting share of a slot, and the chart's
// scale. A day of 25 or 23 hours has 150 or 138 slots.
class MinuteHistory {
public:
    static constexpr int kSlotSeconds = 600;
    static constexpr int kSlotsPerDay = 144;

    MinuteHistory() = default;
    // `records` are today's stored ten-minute records in any order; `dayKcal` is the
    // profile's daily energy estimate.
    MinuteHistory(const std::vector<data::ADByMins>& records, platform::Date now, float dayKcal);

    // One record per occupied slot, in slot order: caseDate at the slot's start and the
    // counters of every record of [dayStart, dayEnd) whose time falls in it. Records
    // outside the day are skipped.
    static std::vector<data::ADByMins> convertOriginAdmins(const std::vector<data::ADByMins>& records,
                                                           platform::Date dayStart, platform::Date dayEnd);
    // The resting energy of one slot; an estimate that is not a positive number gives 0.
    static float tenMinuesEnergy(float dayKcal);
    // The value at the top of the chart: the largest slot plus two resting shares, at
    // least three shares, five when there is no activity. 0 only when there is nothing to
    // draw at all.
    static float initMaxValue(const std::vector<data::ADByMins>& buckets, float tenMKcal);

    platform::Date dayStart() const { return dayStart_; }
    int slotCount() const { return slotCount_; }
    // Slots begun between midnight and now: each has a resting bar.
    int elapsedSlots() const { return elapsedSlots_; }
    float tenMKcal() const { return tenMKcal_; }
    float maxValue() const { return maxValue_; }
    const std::vector<data::ADByMins>& buckets() const { return buckets_; }

    int slotOf(const data::ADByMins& bucket) const;
    // A bucket's bar: its whole kcal plus the resting share.
    float bucketKcal(const data::ADByMins& bucket) const;
    // The bar height of a value in a plot of that height; 0 when there is no scale.
    double heightFor(double kcal, double plotHeight) const;

private:
    platform::Date dayStart_{};
    int slotCount_ = kSlotsPerDay;
    int elapsedSlots_ = 0;
    float tenMKcal_ = 0;
    float maxValue_ = 0;
    std::vector<data::ADByMins> buckets_;
};

}  // namespace zv::app
