/*
 * Computes goal progress and builds the activity upload. Day progress reads today's live counters
 * from the tracker's two meters. Week progress adds the account's stored week totals to those
 * counters and then adds the profile's weekly_finish as a fraction. The upload fetches the stored
 * ADByMins records whose caseDate lies between the profile's last upload date and now, sorts them
 * oldest first, and encodes one ActivityRecord per record.
 */
#include "motion/ZVBusinessFuction.h"

#include <algorithm>

#include "data/ZVAccount.h"
#include "data/ZVDataModel.h"
#include "motion/ZVFitnessTrackerManager.h"
#include "payload/ActivityPayload.h"
#include "platform/Log.h"
#include "platform/RunLoop.h"

namespace zv::motion {
namespace {

// Matched against the profile's goal_type; any other value gives no progress.
enum GoalType : std::int64_t { kCalories = 0, kSteps = 1, kDistance = 2 };

// The live counter (and stored week total) for a goal type, in the goal's unit scaled as
// the counters count: steps, dm (1 km = 10,000 dm), 0.1 kcal.
float progress(std::int64_t goalType, std::int64_t goal, std::int64_t steps, std::int64_t decimetres,
               std::int64_t tenthKcal) {
    // A zero or negative goal returns before any division by it.
    if (goal <= 0) return 0.0f;
    switch (goalType) {
        case kSteps: return static_cast<float>(steps) / static_cast<float>(goal);
        // A goal of 5 km against 30,000 dm gives 30000 / 50000 = 0.6.
        case kDistance: return static_cast<float>(decimetres) / static_cast<float>(goal * 10000);
        // A goal of 300 kcal against 1,500 tenths gives 1500 / 3000 = 0.5.
        case kCalories: return static_cast<float>(tenthKcal) / static_cast<float>(goal * 10);
        default: return 0.0f;
    }
}

}  // namespace

float ZVBusinessFuction::checkdayTarget(const data::ZVProfile& profile) {
    auto& tracker = ZVFitnessTrackerManager::shareInstance();
    return progress(profile.goal_type, profile.dayGoalP(), tracker.pedoMeter().curDayStepCounts(),
                    tracker.pedoMeter().curDayDist(), tracker.calorieMeter().curDayCalorie());
}

float ZVBusinessFuction::checkweekTarget(const data::ZVProfile& profile) {
    auto& tracker = ZVFitnessTrackerManager::shareInstance();
    const data::ZVAccount* account = data::zvCurrentAccount();
    // Without a current account, the week counts only today's live counters.
    const std::int64_t weekSteps = account ? account->currentWeekStepCount : 0;
    const std::int64_t weekDistance = account ? account->currentWeekDistance : 0;
    const std::int64_t weekCalorie = account ? account->currentWeekCalorie : 0;
    float value = progress(profile.goal_type, profile.weekGoalP, tracker.pedoMeter().curDayStepCounts() + weekSteps,
                           tracker.pedoMeter().curDayDist() + weekDistance,
                           tracker.calorieMeter().curDayCalorie() + weekCalorie);
    // weekly_finish is divided by 100, so 25 adds 0.25, and the result can pass 1.0.
    value += static_cast<float>(profile.weekly_finish / 100.0);
    platform::logf("week goal weekly_finish:%f", profile.weekly_finish);
    platform::logf("week goal progress:%f", static_cast<double>(value));
    return value;
}

std::optional<std::vector<std::uint8_t>> ZVBusinessFuction::assembleUploadData() {
    data::ZVDataModel* store = data::zvDataModelShareInstance();
    const data::ZVAccount* account = data::zvCurrentAccount();
    if (!store || !account) return std::nullopt;
    // Both ends are inclusive, so a record whose caseDate equals sport_upload_date falls in the
    // range.
    return assembleUploadData(*store, account->profile().sport_upload_date, platform::RunLoop::currentTime());
}

std::vector<data::ADByMins> ZVBusinessFuction::recordsInRange(data::ZVDataModel& store, platform::Date from,
                                                              platform::Date to) {
    std::vector<data::ADByMins> records;
    const auto stored =
        store.fectchRecordInEntity("ADByMins", data::Predicate("caseDate>=%@ && caseDate<=%@", {from, to}));
    // A failed fetch yields an empty list, which assembleUploadData turns into no payload.
    if (!stored) return records;
    for (const data::ManagedObject* object : *stored) {
        data::ADByMins record;
        data::ZVAccount::setNSObjectValues(record, *object);
        records.push_back(record);
    }
    // Stable sorting keeps records with the same caseDate in the order the store returned them.
    std::stable_sort(records.begin(), records.end(), compareAdminsByTimestamp);
    return records;
}

std::optional<std::vector<std::uint8_t>> ZVBusinessFuction::assembleUploadData(data::ZVDataModel& store,
                                                                               platform::Date from,
                                                                               platform::Date to) {
    const std::vector<data::ADByMins> records = recordsInRange(store, from, to);
    // An empty range gives no payload at all rather than an empty encoding.
    if (records.empty()) return std::nullopt;
    std::vector<payload::ActivityRecord> blocks;
    blocks.reserve(records.size());
    for (const data::ADByMins& r : records) {
        // The braces fill ActivityRecord's fields in declaration order: date, steps, calories,
        // distance.
        blocks.push_back(payload::ActivityRecord{r.caseDate, r.aMinsStepsCounts, r.aMinsCalorie, r.aMinsDistance});
    }
    return payload::ActivityPayload::encode(blocks);
}

// Strict less-than keeps this a strict weak ordering, as std::stable_sort requires.
bool compareAdminsByTimestamp(const data::ADByMins& a, const data::ADByMins& b) { return a.caseDate < b.caseDate; }

}  // namespace zv::motion
