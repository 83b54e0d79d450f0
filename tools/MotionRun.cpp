#include "MotionRun.h"

#include "data/ZVAccount.h"
#include "motion/ZVCalorie.h"
#include "motion/ZVPedometer.h"
#include "platform/AccelerometerFeed.h"
#include "platform/ManualRunLoop.h"

namespace zv::tool {
namespace {

constexpr platform::Duration kSlot = std::chrono::minutes(10);

class CurrentAccountScope {
public:
    explicit CurrentAccountScope(data::ZVAccount& account) : previous_(data::zvCurrentAccount()) {
        data::setZvCurrentAccount(&account);
    }
    ~CurrentAccountScope() { data::setZvCurrentAccount(previous_); }

private:
    data::ZVAccount* previous_;
};

}  // namespace

MotionResult runMotion(platform::AccelerometerSource& source, const MeterProfile& profile) {
    const platform::Date start = platform::RunLoop::currentTime();
    platform::ManualRunLoop loop(start);
    platform::ScopedMainRunLoop installed(loop);

    data::ZVAccount account;
    account.profile().weightP = profile.weightKg;
    account.profile().walkLengthP = profile.walkLengthCm;
    account.profile().runLengthP = profile.runLengthCm;
    account.profile().mode = profile.mode;
    CurrentAccountScope current(account);

    const auto mode = static_cast<std::int32_t>(profile.mode);
    motion::ZVPedometer pedometer(mode);
    motion::ZVCalorie calorie(mode);
    calorie.setPedometerDelegete(&pedometer);

    MotionResult result;
    platform::Date slotStart = start;
    auto closeSlot = [&] {
        result.slots.push_back(SlotCounters{platform::toSeconds(slotStart - start),
                                            platform::toSeconds(loop.now() - start), pedometer.curStepCounts(),
                                            pedometer.curDist(), calorie.curCalorie(), calorie.curFlipCounts()});
        slotStart = loop.now();
        pedometer.setCurStepCounts(0);
        pedometer.setCurDist(0);
        calorie.setCurCalorie(0);
        calorie.setCurFlipCounts(0);
    };

    platform::Timer slotTimer;
    bool finished = false;
    platform::AccelerometerFeed feed(platform::AccelerometerDevice::sharedAccelerometer(), source, [&] {
        calorie.setEnabled(false);
        pedometer.setEnabled(false);
        slotTimer.invalidate();
        // The source ends one tick after its last reading: that tick alone is no slot.
        if (loop.now() - slotStart > platform::Duration(50)) closeSlot();
        finished = true;
    });
    // The feed starts first so that on every tick the meters see that tick's sample.
    feed.start();
    calorie.setEnabled(true);
    pedometer.setEnabled(true);
    slotTimer = loop.scheduleTimer(kSlot, true, closeSlot);

    while (!finished) loop.advanceBy(kSlot);

    result.samples = feed.delivered();
    result.seconds = static_cast<double>(result.samples) * 0.05;
    result.steps = pedometer.curDayStepCounts();
    result.distance = pedometer.curDayDist();
    result.calories = calorie.curDayCalorie();
    result.flips = calorie.curDayFilpCounts();
    return result;
}

}  // namespace zv::tool
