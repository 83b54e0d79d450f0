#pragma once

#include <memory>
#include <optional>

#include "motion/ZVCalorie.h"
#include "motion/ZVPedometer.h"
#include "platform/RunLoop.h"
#include "platform/Subscription.h"

namespace zv::motion {

// Owner of the two meters: switches them on and off together, follows the application's
// foreground and background, and every ten minutes stores the slot's counters as an
// activity record through the current account.
class ZVFitnessTrackerManager {
public:
    static constexpr platform::Duration kCheckInterval = std::chrono::minutes(10);

    static ZVFitnessTrackerManager& shareInstance();
    // Destroys the single manager: its meters stop and leave the sample hub.
    static void releaseShareInstance();
    // The single manager, or nothing before shareInstance and after releaseShareInstance.
    static ZVFitnessTrackerManager* fitnessTracker();

    ~ZVFitnessTrackerManager();
    ZVFitnessTrackerManager(const ZVFitnessTrackerManager&) = delete;
    ZVFitnessTrackerManager& operator=(const ZVFitnessTrackerManager&) = delete;

    ZVPedometer& pedoMeter() { return *pedoMeter_; }
    ZVCalorie& calorieMeter() { return *calorieMeter_; }
    const std::optional<platform::Date>& caseDate() const { return caseDate_; }
    bool checkTimerRunning() const { return static_cast<bool>(checkTimer_); }

    void enableTracker();
    void disableTracker();
    void confirmSave();
    void saveActivityRecordData();
    void saveSleepRecordData() {}
    void appDidEnterBackground();
    void appDidBecomeActive();

private:
    ZVFitnessTrackerManager();

    // Subscribed before the meters exist, so that on a time change the open slot is stored
    // before the meters' own day reset clears it.
    platform::Subscription timeChangeObservation_;
    std::unique_ptr<ZVPedometer> pedoMeter_;
    std::unique_ptr<ZVCalorie> calorieMeter_;
    platform::Timer checkTimer_;
    std::optional<platform::Date> caseDate_;
    platform::Date slotStart_;
    platform::Subscription backgroundObservation_;
    platform::Subscription activeObservation_;
};

}  // namespace zv::motion
