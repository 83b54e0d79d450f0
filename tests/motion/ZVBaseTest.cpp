/*
 * Checks the shared base of the motion meters: how g readings become 10-bit counts, a new meter's
 * initial state, registration with the accelerometer hub for the meter's lifetime, and the
 * notifications for enabled and for a significant time change. ProbeMeter counts its resetMeter
 * calls and its enabled notifications. When given a log, it appends itself each time its avs key
 * changes, so the order of entries shows the order in which the hub reached the meters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "motion/Accelerometer.h"
#include "motion/ZVBase.h"
#include "platform/NotificationCenter.h"
#include "MotionFixture.h"

using namespace zv::motion;

namespace {

class ProbeMeter : public ZVBase {
public:
    explicit ProbeMeter(std::vector<const ProbeMeter*>* log = nullptr) : ZVBase(0), log_(log) {
        // avsObservation_ keeps the subscription returned by observe; with a null log the callback
        // records nothing.
        avsObservation_ = observe("avs", [this](std::string_view) {
            if (log_) log_->push_back(this);
        });
    }
    void resetMeter() override { ++resets; }
    void observeValueForKeyPath(std::string_view key) override {
        if (key == "enabled") ++enabledNotifications;
    }
    int resets = 0;
    int enabledNotifications = 0;

private:
    std::vector<const ProbeMeter*>* log_;
    zv::platform::Subscription avsObservation_;
};

}  // namespace

TEST(ZVBase, SampleConversionTruncatesTowardZeroAndSaturates) {
    // The cases fit 512 + 256 × g truncated toward zero and held to 0…1023. For example, 1.999
    // gives 1023.744 → 1023, -0.0001 gives 511.97 → 511, 2.5 gives 1152 → 1023 and -2.01 gives
    // -2.56 → 0.
    const std::pair<double, int> cases[] = {
        {0.0, 512}, {1.0, 768}, {-1.0, 256}, {1.999, 1023}, {2.5, 1023}, {-2.01, 0}, {-0.0001, 511},
        {-1.999, 0}, {1e300, 1023}, {-1e300, 0},
    };
    for (auto [g, count] : cases) EXPECT_EQ(ZVBase::countFromG(g), count) << g;
}

using ZVBaseTest = zv::motion::testing::MotionTest;

TEST_F(ZVBaseTest, NewMeterStartsInTheInitialStateDisabled) {
    ProbeMeter meter;
    EXPECT_EQ(meter.sc().ReReg, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(meter.sc().dc[i], 500);
        EXPECT_EQ(meter.sc().max[i], 1000);
        EXPECT_EQ(meter.sc().min[i], 0);
        EXPECT_EQ(meter.avs().acelerateValue[i], 0);
    }
    EXPECT_FALSE(meter.enabled());
    EXPECT_EQ(meter.enabledNotifications, 0);
}

TEST_F(ZVBaseTest, OneSampleReachesEveryMeterInRegistrationOrder) {
    std::vector<const ProbeMeter*> order;
    ProbeMeter first(&order), second(&order);
    deliver(1.0, -1.0, 0.0);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], &first);
    EXPECT_EQ(order[1], &second);
    // 1 g, -1 g and 0 g become 768, 256 and 512, as in the conversion cases.
    EXPECT_EQ(second.avs().acelerateValue, (Axes{768, 256, 512}));
}

TEST_F(ZVBaseTest, DestroyedMeterLeavesTheHub) {
    auto& hub = Accelerometer::sharedInstance();
    const auto before = hub.delegates().size();
    {
        ProbeMeter meter;
        EXPECT_EQ(hub.delegates().size(), before + 1);
    }
    EXPECT_EQ(hub.delegates().size(), before);
    EXPECT_EQ(&Accelerometer::sharedInstance(), &hub);
}

TEST_F(ZVBaseTest, EnabledNotifiesOnEverySetAndTimeChangeResets) {
    ProbeMeter meter;
    meter.setEnabled(true);
    // Setting enabled to the value it already holds still notifies, hence two notifications.
    meter.setEnabled(true);
    EXPECT_EQ(meter.enabledNotifications, 2);
    zv::platform::NotificationCenter::defaultCenter().post(zv::platform::kSignificantTimeChangeNotification);
    EXPECT_EQ(meter.resets, 1);
}
