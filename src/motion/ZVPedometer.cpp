/*
 * Counts steps from accelerometer samples and turns them into distance and speed. While enabled,
 * three main-loop timers run: one ages the tick count since the last candidate, one smooths the
 * latest reading and, in activity mode, runs the threshold detector, and one derives speed each
 * second. Each downward crossing goes to the rhythm machine in updateWindow, which credits steps
 * and distance only once four crossings have come 0.2 to 2.0 s apart.
 */
#include "motion/ZVPedometer.h"

#include "data/ZVAccount.h"
#include "platform/Sampling.h"

namespace zv::motion {
namespace {
constexpr platform::Duration kSpeedTick{1000};
constexpr std::int32_t kWindowTicks = 24;  // 1.2 s
constexpr std::int32_t kIntervalCap = 255;
constexpr std::int32_t kFastestStep = 4;   // 0.2 s
constexpr std::int32_t kSlowestStep = 40;  // 2.0 s
constexpr std::int32_t kRhythmSteps = 4;
}  // namespace

ZVPedometer::ZVPedometer(std::int32_t mode) : ZVBase(mode) {
    setupMeter();
    dayStepsObservation_ = observeOwnKey("curDayStepCounts");
}

void ZVPedometer::setupMeter() {
    ZVBase::setupMeter();
    setCurDayDist(data::current::currentDayDistance());
    setCurDayStepCounts(data::current::currentDayStepCount());
    setLastDist(curDayDist_);
}

void ZVPedometer::resetMeter() {
    ZVBase::resetMeter();
    setCurDayDist(0);
    setCurDist(0);
    setLastDist(curDayDist_);
    setCurStepCounts(0);
    setCurDayStepCounts(0);
}

// Timers change only on the enabled key; Interval is zeroed on stop so that a restart does not
// time its first step from a candidate seen before the pause.
void ZVPedometer::observeValueForKeyPath(std::string_view key) {
    ZVBase::observeValueForKeyPath(key);
    if (key != "enabled") return;
    if (enabled()) {
        // Assigning a new timer stops the one of the same role, if any.
        platform::RunLoop& loop = platform::RunLoop::main();
        taskTimer_ = loop.scheduleTimer(platform::kSampleInterval, true, [this] { updateInterval(); });
        routingTimer_ = loop.scheduleTimer(platform::kSampleInterval, true, [this] { startwalk(); });
        instanceTimer_ = loop.scheduleTimer(kSpeedTick, true, [this] { caculateInstanceSpeed(); });
    } else {
        taskTimer_.invalidate();
        routingTimer_.invalidate();
        instanceTimer_.invalidate();
        sc_.Interval = 0;
    }
}

void ZVPedometer::updateInterval() {
    // Held at 255 so it cannot grow without bound; updateWindow only compares it with 4 and 40, so
    // the cap changes no decision.
    if (sc_.Interval < kIntervalCap) sc_.Interval += 1;
}

void ZVPedometer::caculateInstanceSpeed() {
    // curDist_ is in decimetres and this runs once per kSpeedTick, so the difference is decimetres
    // per second, and times 0.36 gives km/h: 14 dm in a second gives 5.04 km/h.
    setInstanceSpeed(static_cast<float>(curDist_ - lastDist_) * 3.6f / 10.0f);
    setLastDist(curDist_);
}

void ZVPedometer::startwalk() {
    // Each axis keeps its last four raw values; their mean is the smoothed sample, whose extremes
    // over the window set the next threshold.
    for (int i = 0; i < 3; ++i) {
        sc_.value3[i] = sc_.value2[i];
        sc_.value2[i] = sc_.value1[i];
        sc_.value1[i] = sc_.value0[i];
        sc_.value0[i] = avs_.acelerateValue[i];
        sc_.valueSample[i] = (sc_.value0[i] + sc_.value1[i] + sc_.value2[i] + sc_.value3[i]) / 4;
        if (sc_.valueSample[i] > sc_.max[i]) sc_.max[i] = sc_.valueSample[i];
        if (sc_.valueSample[i] < sc_.min[i]) sc_.min[i] = sc_.valueSample[i];
    }
    if (curretMode() == kActivityMode) countSteps();
}

void ZVPedometer::countSteps() {
    setSampleCounter(sampleCounter() + 1);
    // Every 24 ticks the window closes: swing and midpoint become the axis threshold, and a swing
    // of 320 gives a precision of 10, while swings under 50 flag the axis so it yields no step.
    if (sampleCounter() == kWindowTicks) {
        setSampleCounter(0);
        for (int i = 0; i < 3; ++i) {
            sc_.vpp[i] = sc_.max[i] - sc_.min[i];
            sc_.dc[i] = sc_.min[i] + sc_.vpp[i] / 2;
            sc_.max[i] = 0;
            sc_.min[i] = 1023;
            sc_.badFlag[i] = 0;
            if (sc_.vpp[i] >= 160) {
                sc_.precison[i] = sc_.vpp[i] / 32;
            } else if (sc_.vpp[i] >= 50) {
                sc_.precison[i] = 5;
            } else if (sc_.vpp[i] >= 15) {
                sc_.precison[i] = 3;
                sc_.badFlag[i] = 1;
            } else {
                sc_.precison[i] = 2;
                sc_.badFlag[i] = 1;
            }
        }
    }

    // newFixed follows the sample only once it moves by the precision, so smaller jitter cannot
    // cross the threshold.
    for (int i = 0; i < 3; ++i) {
        sc_.oldFixed[i] = sc_.newFixed[i];
        const std::int32_t sample = sc_.valueSample[i];
        if (sample >= sc_.newFixed[i] && sample - sc_.newFixed[i] >= sc_.precison[i]) {
            sc_.newFixed[i] = sample;
        } else if (sample < sc_.newFixed[i] && sc_.newFixed[i] - sample > sc_.precison[i]) {
            sc_.newFixed[i] = sample;
        }
    }

    const Axes& vpp = sc_.vpp;
    int a;
    // Ties go to the lower axis index.
    if (vpp[0] >= vpp[1] && vpp[0] >= vpp[2]) {
        a = 0;
    } else if (vpp[1] >= vpp[0] && vpp[1] >= vpp[2]) {
        a = 1;
    } else {
        a = 2;
    }
    // A candidate is the fixed value passing from at or above the midpoint to below it.
    if (sc_.oldFixed[a] >= sc_.dc[a] && sc_.newFixed[a] < sc_.dc[a] && sc_.badFlag[a] == 0) updateWindow();
}

void ZVPedometer::restartRegulation() {
    sc_.invalidSteps = 0;
    sc_.ReReg = 1;
    sc_.templeSteps = 1;
    sc_.Interval = 0;
}

void ZVPedometer::addDistance(std::int32_t decimetres) {
    setCurDist(curDist_ + decimetres);
    setCurDayDist(curDayDist_ + decimetres);
}

void ZVPedometer::updateWindow() {
    if (sc_.ReReg == 2) {
        sc_.templeSteps += 1;
        sc_.Interval = 0;
        sc_.ReReg = 1;
        sc_.invalidSteps = 0;
        return;
    }
    if (sc_.Interval >= kFastestStep && sc_.Interval <= kSlowestStep) {
        sc_.invalidSteps = 0;
        // Regulation restarts with templeSteps at 1, so steady crossings raise it to 4 and all
        // four are credited at once: a step length of 75 adds 4 * 75 / 10 = 30 decimetres, each
        // later single step 75 / 10 = 7.
        if (sc_.ReReg == 1) {
            sc_.templeSteps += 1;
            if (sc_.templeSteps < kRhythmSteps) {
                sc_.Interval = 0;
                return;
            }
            sc_.ReReg = 0;
            addDistance(sc_.templeSteps * curStepLength() / 10);
            setCurDayStepCounts(curDayStepCounts_ + sc_.templeSteps);
            setCurStepCounts(curStepCounts_ + sc_.templeSteps);
        } else {
            addDistance(curStepLength() / 10);
            setCurStepCounts(curStepCounts_ + 1);
            setCurDayStepCounts(curDayStepCounts_ + 1);
        }
        sc_.templeSteps = 0;
        sc_.Interval = 0;
        return;
    }
    // Under 0.2 s since the last candidate: while counting, one is forgiven and two in a row
    // restart regulation; while regulating, any restarts it.
    if (sc_.Interval < kFastestStep) {
        if (sc_.ReReg == 0) {
            if (sc_.invalidSteps <= 254) sc_.invalidSteps += 1;
            if (sc_.invalidSteps >= 2) {
                restartRegulation();
            } else {
                sc_.Interval = 0;
            }
        } else {
            restartRegulation();
        }
        return;
    }
    // Over 2.0 s since the last candidate, so the rhythm is lost and regulation starts over.
    restartRegulation();
}

}  // namespace zv::motion
