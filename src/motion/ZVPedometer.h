#pragma once

#include <cstdint>

#include "motion/ZVBase.h"
#include "platform/RunLoop.h"

namespace zv::motion {

// The step detector: smooths each axis, keeps a dynamic threshold over 1.2 s windows and
// counts downward crossings of it on the axis with the largest swing, once four of them
// have come at a walking rhythm.
class ZVPedometer final : public ZVBase {
public:
    explicit ZVPedometer(std::int32_t mode);

    void setupMeter() override;
    void resetMeter() override;

    // Per-tick sample step (every 0.05 s).
    void startwalk();
    // Threshold and crossing logic, in activity mode.
    void countSteps();
    // Step-rhythm state machine, on a candidate crossing.
    void updateWindow();
    // Ticks since the last candidate, capped at 255.
    void updateInterval();
    // Speed over the last second in km/h.
    void caculateInstanceSpeed();

    std::int32_t curStepCounts() const { return curStepCounts_; }
    void setCurStepCounts(std::int32_t v) { setAndNotify(curStepCounts_, v, "curStepCounts"); }
    std::int32_t curDayStepCounts() const { return curDayStepCounts_; }
    void setCurDayStepCounts(std::int32_t v) { setAndNotify(curDayStepCounts_, v, "curDayStepCounts"); }
    std::int32_t curDist() const { return curDist_; }
    void setCurDist(std::int32_t v) { setAndNotify(curDist_, v, "curDist"); }
    std::int32_t curDayDist() const { return curDayDist_; }
    void setCurDayDist(std::int32_t v) { setAndNotify(curDayDist_, v, "curDayDist"); }
    float instanceSpeed() const { return instanceSpeed_; }
    void setInstanceSpeed(float v) { setAndNotify(instanceSpeed_, v, "instanceSpeed"); }
    std::int32_t lastDist() const { return lastDist_; }
    void setLastDist(std::int32_t v) { setAndNotify(lastDist_, v, "lastDist"); }

    bool timersRunning() const { return static_cast<bool>(taskTimer_); }

protected:
    void observeValueForKeyPath(std::string_view key) override;

private:
    void restartRegulation();
    void addDistance(std::int32_t decimetres);

    platform::Timer taskTimer_;
    platform::Timer routingTimer_;
    platform::Timer instanceTimer_;
    std::int32_t curStepCounts_ = 0;
    std::int32_t curDayStepCounts_ = 0;
    std::int32_t curDist_ = 0;
    std::int32_t curDayDist_ = 0;
    float instanceSpeed_ = 0.0f;
    std::int32_t lastDist_ = 0;
    platform::Subscription dayStepsObservation_;
};

}  // namespace zv::motion
