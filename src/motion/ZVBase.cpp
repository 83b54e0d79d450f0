/*
 * Sets up a meter's shared state and links it into the process. The constructor seeds each axis of
 * the step detector's state, registers the meter with the hub and subscribes to its own "enabled"
 * key and to the significant-time-change notification; the destructor takes the meter back out of
 * the hub. Each hub sample arrives through accelerometerDidAccelerate, which converts the three g
 * readings to counts and stores them through setAvs.
 */
#include "motion/ZVBase.h"

#include "motion/Accelerometer.h"
#include "platform/NotificationCenter.h"

namespace zv::motion {

ZVBase::ZVBase(std::int32_t mode) {
    for (int i = 0; i < 3; ++i) {
        sc_.value0[i] = 1;
        sc_.value1[i] = 1;
        sc_.value2[i] = 0;
        sc_.value3[i] = 0;
        sc_.max[i] = 1000;
        sc_.min[i] = 0;
        sc_.dc[i] = 500;
        sc_.vpp[i] = 30;
        sc_.precison[i] = 5;
        avs_.acelerateValue[i] = 0;
    }
    sc_.Interval = 0;
    sc_.templeSteps = 0;
    sc_.invalidSteps = 0;
    sc_.ReReg = 2;
    sc_.userWalkLength = 0;
    sampleCounter_ = 0;
    curretMode_ = mode;
    moveStatus_ = 0;
    Accelerometer::sharedInstance().addDelegate(*this);
    enabledObservation_ = observeOwnKey("enabled");
    // The lambda calls resetMeter through this, so a notification after construction reaches the
    // derived meter's override.
    timeChangeObservation_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::kSignificantTimeChangeNotification, [this] { resetMeter(); });
    // Assigned directly rather than through setEnabled, so no change of "enabled" is notified
    // here.
    enabled_ = false;
}

ZVBase::~ZVBase() { Accelerometer::sharedInstance().removeDelegate(*this); }

platform::Subscription ZVBase::observeOwnKey(std::string_view key) {
    return observe(key, [this](std::string_view k) { observeValueForKeyPath(k); });
}

std::int32_t ZVBase::countFromG(double g) {
    // For example, 1.0 g gives 768, 0 g gives 512, −2.0 g gives 0, and 2.0 g gives 1024, which is
    // held at 1023.
    const double scaled = g * 512.0 / 2.0 + 512.0;
    // Saturate before converting: out-of-range and NaN readings must not reach the cast.
    if (scaled >= 1023.0) return 1023;
    // The negated comparison also catches NaN, which fails every comparison.
    if (!(scaled > -1.0)) return 0;
    const auto count = static_cast<std::int32_t>(scaled);
    return count < 0 ? 0 : count;
}

void ZVBase::accelerometerDidAccelerate(platform::AccelerometerDevice&, const platform::Acceleration& a) {
    setAvs(AccelerateValue{{countFromG(a.x), countFromG(a.y), countFromG(a.z)}});
}

}  // namespace zv::motion
