/*
 * Owns the process's single tracker: a pedometer and a calorie meter built in the account's mode,
 * with the calorie meter forwarding to the pedometer. Enabling starts both meters and a repeating
 * check. In activity mode the check moves the current slot's steps, distance and calories into an
 * ADByMins record and zeroes those counters. The same activity save runs on a significant time
 * change. Going to the background saves, stores the profile and disables tracking; becoming active
 * enables tracking again.
 */
#include "motion/ZVFitnessTrackerManager.h"

#include <mutex>

#include "data/ADByMins.h"
#include "data/ZVAccount.h"
#include "data/ZVDataModel.h"
#include "platform/LocalTime.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"

namespace zv::motion {
namespace {

// A function-local static is created on first call, so the slot exists whatever the order of
// static initialisation.
std::unique_ptr<ZVFitnessTrackerManager>& fitnessTrackerSlot() {
    static std::unique_ptr<ZVFitnessTrackerManager> fitnessTracker;
    return fitnessTracker;
}

std::mutex& creationLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

ZVFitnessTrackerManager& ZVFitnessTrackerManager::shareInstance() {
    std::lock_guard guard(creationLock());
    auto& slot = fitnessTrackerSlot();
    // Creation under the lock means concurrent first calls build one manager. A reference returned
    // here dangles after releaseShareInstance.
    if (!slot) slot.reset(new ZVFitnessTrackerManager());  // private constructor
    return *slot;
}

void ZVFitnessTrackerManager::releaseShareInstance() {
    std::lock_guard guard(creationLock());
    fitnessTrackerSlot().reset();
}

// Null before the first shareInstance and after release; this never creates a manager.
ZVFitnessTrackerManager* ZVFitnessTrackerManager::fitnessTracker() { return fitnessTrackerSlot().get(); }

ZVFitnessTrackerManager::ZVFitnessTrackerManager()
    : timeChangeObservation_(platform::NotificationCenter::defaultCenter().addObserver(
          platform::kSignificantTimeChangeNotification, [this] { saveActivityRecordData(); })),
      slotStart_(platform::RunLoop::currentTime()) {
    const std::int32_t mode = data::current::mode();
    pedoMeter_ = std::make_unique<ZVPedometer>(mode);
    calorieMeter_ = std::make_unique<ZVCalorie>(mode);
    // The calorie meter pushes its moveStatus and curStepLength into the pedometer through this
    // pointer.
    calorieMeter_->setPedometerDelegete(pedoMeter_.get());
    auto& center = platform::NotificationCenter::defaultCenter();
    backgroundObservation_ =
        center.addObserver(platform::kDidEnterBackgroundNotification, [this] { appDidEnterBackground(); });
    activeObservation_ = center.addObserver(platform::kDidBecomeActiveNotification, [this] { appDidBecomeActive(); });
}

ZVFitnessTrackerManager::~ZVFitnessTrackerManager() {
    // A replaced manager's meters must not keep counting: stop them before they go.
    disableTracker();
}

void ZVFitnessTrackerManager::enableTracker() {
    calorieMeter_->setEnabled(true);
    pedoMeter_->setEnabled(true);
    // The slot start and the check timer are set only when both meters report enabled after the
    // setters.
    if (calorieMeter_->enabled() && pedoMeter_->enabled()) {
        caseDate_ = platform::RunLoop::currentTime();
        slotStart_ = *caseDate_;
        checkTimer_ = platform::RunLoop::main().scheduleTimer(kCheckInterval, true, [this] { confirmSave(); });
    }
}

void ZVFitnessTrackerManager::disableTracker() {
    calorieMeter_->setEnabled(false);
    pedoMeter_->setEnabled(false);
    checkTimer_.invalidate();
    // A cleared caseDate_ marks tracking as off.
    caseDate_.reset();
}

void ZVFitnessTrackerManager::confirmSave() {
    // With either meter off, nothing is saved, so appDidEnterBackground must call this before
    // disableTracker.
    if (!calorieMeter_->enabled() || !pedoMeter_->enabled()) return;
    switch (calorieMeter_->curretMode()) {
        case ZVBase::kActivityMode: saveActivityRecordData(); break;
        case ZVBase::kSleepMode: saveSleepRecordData(); break;
        default: break;
    }
}

void ZVFitnessTrackerManager::saveActivityRecordData() {
    const platform::Date now = platform::RunLoop::currentTime();
    // Steps taken before a day change belong to the day they were taken on, whichever of the
    // ten-minute check, the day change or the shell comes first at midnight.
    const bool dayChanged = platform::startOfLocalDay(now) > platform::startOfLocalDay(slotStart_);
    // A slot started at 23:55 and checked at 00:05 is stamped with the end of the earlier day.
    const platform::Date caseDate = dayChanged ? platform::endOfLocalDay(slotStart_) : now;
    // The next steps are counted from here on, also when this slot had none.
    slotStart_ = now;
    // With no steps, no record is made, and that slot's calories and distance stay in the counters
    // for the next save.
    if (pedoMeter_->curStepCounts() == 0) return;
    const std::int32_t calories = calorieMeter_->curCalorie();
    const std::int32_t distance = pedoMeter_->curDist();
    const std::int32_t steps = pedoMeter_->curStepCounts();
    // The counters are zeroed before the account lookup, so without an account the slot is only
    // logged.
    pedoMeter_->setCurDist(0);
    pedoMeter_->setCurStepCounts(0);
    calorieMeter_->setCurCalorie(0);

    data::ADByMins record;
    record.caseDate = caseDate;
    record.aMinsCalorie = calories;
    record.aMinsDistance = distance;
    record.aMinsStepsCounts = steps;
    data::ZVAccount* account = data::zvCurrentAccount();
    if (!account) {
        platform::logf("no current account: a slot of %d steps was not stored", steps);
        return;
    }
    account->saveAdByMins(record);
    // The context is written only when the data model instance exists.
    if (data::ZVDataModel* store = data::zvDataModelShareInstance()) store->saveContext();
}

void ZVFitnessTrackerManager::appDidEnterBackground() {
    confirmSave();
    if (data::ZVAccount* account = data::zvCurrentAccount()) account->saveProfile(account->profile());
    disableTracker();
}

void ZVFitnessTrackerManager::appDidBecomeActive() {
    caseDate_ = platform::RunLoop::currentTime();
    enableTracker();
}

}  // namespace zv::motion
