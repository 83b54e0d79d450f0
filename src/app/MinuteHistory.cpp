/*
 * Builds the data behind today's ten-minute energy chart. The constructor fixes the local day
 * around now and counts its slots and elapsed slots with ceiling division. It then merges the
 * records into per-slot buckets, derives the resting share per slot from the daily estimate, and
 * computes the chart's top value from both. The static helpers are pure and have to run in that
 * order, because initMaxValue needs the buckets and the share. slotOf, bucketKcal and heightFor
 * then turn a bucket into its slot index, its bar value and its height on the stored scale.
 */
#include "app/MinuteHistory.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "platform/LocalTime.h"

namespace zv::app {

namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr auto kSlot = seconds(MinuteHistory::kSlotSeconds);

}  // namespace

MinuteHistory::MinuteHistory(const std::vector<data::ADByMins>& records, platform::Date now, float dayKcal)
    : dayStart_(platform::startOfLocalDay(now)) {
    const platform::Date dayEnd = platform::nextLocalMidnight(now);
    const auto dayLength = dayEnd - dayStart_;
    // This is ceiling division. A 24-hour day is 86400 s / 600 = 144 slots, and a 23-hour day is
    // 82800 / 600 = 138.
    slotCount_ = static_cast<int>((dayLength + kSlot - milliseconds(1)) / kSlot);
    // now is clamped into the day. At 00:05, 300000 ms rounds up to 1 elapsed slot; exactly at
    // midnight it gives 0.
    const auto elapsed = std::clamp(now - dayStart_, milliseconds(0), duration_cast<milliseconds>(dayLength));
    elapsedSlots_ = static_cast<int>((elapsed + kSlot - milliseconds(1)) / kSlot);
    buckets_ = convertOriginAdmins(records, dayStart_, dayEnd);
    tenMKcal_ = tenMinuesEnergy(dayKcal);
    maxValue_ = initMaxValue(buckets_, tenMKcal_);
}

std::vector<data::ADByMins> MinuteHistory::convertOriginAdmins(const std::vector<data::ADByMins>& records,
                                                               platform::Date dayStart, platform::Date dayEnd) {
    std::map<std::int64_t, data::ADByMins> slots;
    for (const data::ADByMins& record : records) {
        if (record.caseDate < dayStart || record.caseDate >= dayEnd) continue;
        // Dividing one duration by another gives the slot index. A record at 01:25 is 5100 s / 600
        // = slot 8, which starts at 01:20.
        const std::int64_t slot = (record.caseDate - dayStart) / kSlot;
        // std::map keeps the slots sorted, so the output comes out in slot order. A new bucket's
        // fields are zeroed explicitly the first time it is opened.
        auto [it, opened] = slots.try_emplace(slot);
        data::ADByMins& bucket = it->second;
        if (opened) {
            bucket.caseDate = dayStart + slot * kSlot;
            bucket.aMinsCalorie = 0;
            bucket.aMinsDistance = 0;
            bucket.aMinsStepsCounts = 0;
        }
        bucket.aMinsCalorie += record.aMinsCalorie;
        bucket.aMinsDistance += record.aMinsDistance;
        bucket.aMinsStepsCounts += record.aMinsStepsCounts;
    }
    std::vector<data::ADByMins> buckets;
    buckets.reserve(slots.size());
    for (auto& [slot, bucket] : slots) buckets.push_back(bucket);
    return buckets;
}

float MinuteHistory::tenMinuesEnergy(float dayKcal) {
    // NaN, infinity, zero or a negative estimate give 0. For example, 2016 kcal gives 14 per slot,
    // always divided by 144 even on a 23- or 25-hour day.
    return std::isfinite(dayKcal) && dayKcal > 0 ? dayKcal / kSlotsPerDay : 0.0f;
}

float MinuteHistory::initMaxValue(const std::vector<data::ADByMins>& buckets, float tenMKcal) {
    std::int32_t largest = 0;
    for (const data::ADByMins& bucket : buckets) largest = std::max(largest, bucket.aMinsCalorie);
    // Example: the largest aMinsCalorie is 253 and the share is 14. Then kcal is 25.3, the top is
    // 25.3 + 14 + 14 = 53.3, and the floor is 42. With no activity the top is 5 × 14 + 14 = 84.
    const float kcal = static_cast<float>(largest) / 10;
    float maxValue = kcal == 0 ? 5 * tenMKcal : kcal + tenMKcal;
    maxValue += tenMKcal;
    return std::max(maxValue, 3 * tenMKcal);
}

int MinuteHistory::slotOf(const data::ADByMins& bucket) const {
    return static_cast<int>((bucket.caseDate - dayStart_) / kSlot);
}

float MinuteHistory::bucketKcal(const data::ADByMins& bucket) const {
    // The integer division truncates before the conversion to float, so 253 gives 25 plus the
    // share, while initMaxValue uses 25.3.
    return static_cast<float>(bucket.aMinsCalorie / 10) + tenMKcal_;
}

double MinuteHistory::heightFor(double kcal, double plotHeight) const {
    // The negated comparison also rejects a NaN scale, not only zero or negative ones.
    if (!(maxValue_ > 0) || !std::isfinite(maxValue_)) return 0;
    // A negative value gives height 0; a value equal to maxValue_ fills the whole plotHeight.
    return std::max(0.0, kcal * plotHeight / maxValue_);
}

}  // namespace zv::app
