#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/AccelerometerDevice.h"
#include "platform/Observable.h"

namespace zv::motion {

using Axes = std::array<std::int32_t, 3>;  // index 0 = x, 1 = y, 2 = z

// State block of the step detector, in its declared order.
struct StepCountState {
    Axes max{}, min{}, dc{}, vpp{}, precison{};
    Axes value0{}, value1{}, value2{}, value3{}, valueSample{};
    std::int32_t samplingCounter = 0;
    std::int32_t Interval = 0;
    std::int32_t templeSteps = 0;
    std::int32_t ReReg = 0;
    std::int32_t invalidSteps = 0;
    std::int32_t userWalkLength = 0;
    Axes badFlag{}, newFixed{}, oldFixed{};
};

// Latest sample of a meter, in 10-bit counts (256 per g around 512).
struct AccelerateValue {
    Axes acelerateValue{};
};

// Common base of the two meters: stores each hub sample as counts and holds the state
// the meters share. Meters register with the hub on construction and leave it on
// destruction; their timers start and stop from the notification of "enabled".
class ZVBase : public platform::Observable {
public:
    static constexpr std::int32_t kActivityMode = 0;
    static constexpr std::int32_t kSleepMode = 1;

    virtual ~ZVBase();

    // g × 512 / 2 + 512, truncated toward zero and saturated to 0 … 1023.
    static std::int32_t countFromG(double g);

    void accelerometerDidAccelerate(platform::AccelerometerDevice& device, const platform::Acceleration& acceleration);

    const StepCountState& sc() const { return sc_; }
    void setSc(const StepCountState& sc) { setAndNotify(sc_, sc, "sc"); }
    const AccelerateValue& avs() const { return avs_; }
    void setAvs(const AccelerateValue& avs) { setAndNotify(avs_, avs, "avs"); }
    std::int32_t sampleCounter() const { return sampleCounter_; }
    void setSampleCounter(std::int32_t v) { setAndNotify(sampleCounter_, v, "sampleCounter"); }
    std::int32_t curretMode() const { return curretMode_; }
    void setCurretMode(std::int32_t v) { setAndNotify(curretMode_, v, "curretMode"); }
    std::int32_t moveStatus() const { return moveStatus_; }
    void setMoveStatus(std::int32_t v) { setAndNotify(moveStatus_, v, "moveStatus"); }
    std::int32_t curStepLength() const { return curStepLength_; }
    void setCurStepLength(std::int32_t v) { setAndNotify(curStepLength_, v, "curStepLength"); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool v) { setAndNotify(enabled_, v, "enabled"); }

    // Loads the day counters from the account.
    virtual void setupMeter() {}
    // Clears the day counters at a day change.
    virtual void resetMeter() {}

protected:
    explicit ZVBase(std::int32_t mode);

    // Change handler for observed keys of this meter.
    virtual void observeValueForKeyPath(std::string_view key) { (void)key; }
    // Observes one of this meter's own keys with observeValueForKeyPath.
    platform::Subscription observeOwnKey(std::string_view key);

    StepCountState sc_;
    AccelerateValue avs_;

private:
    std::int32_t sampleCounter_ = 0;
    std::int32_t curretMode_ = 0;
    std::int32_t moveStatus_ = 0;
    std::int32_t curStepLength_ = 0;
    bool enabled_ = false;
    platform::Subscription enabledObservation_;
    platform::Subscription timeChangeObservation_;
};

}  // namespace zv::motion
