/*
 * Runs the pedometer and the calorie meter on accelerometer samples and collects their counters
 * per 600 s slot and for the whole run. runMotion installs a manual run loop and steps it one slot
 * at a time until the session reports it has finished. runMotionLive installs the system run loop
 * and runs it until the source ends or a deadline timer fires. In both, ProfileAccount first makes
 * an in-memory account the current one, and then MotionSession wires the feed, both meters and a
 * repeating slot timer together. Because locals are destroyed in reverse order, the account
 * outlives the session in both functions.
 */
#include "MotionRun.h"

#include <functional>

#include "data/ZVAccount.h"
#include "motion/ZVCalorie.h"
#include "motion/ZVPedometer.h"
#include "platform/AccelerometerFeed.h"
#include "platform/ManualRunLoop.h"
#include "platform/SystemRunLoop.h"
#include "platform/Sampling.h"

namespace zv::tool {
namespace {

// The slot length. Each time the slot timer fires, the meters' current counters go into one
// SlotCounters entry. runMotion also advances its manual loop by this much on each pass.
constexpr platform::Duration kSlot = std::chrono::minutes(10);

// Makes the given account current for the scope's lifetime, then puts back whatever was current
// before, null included, so scopes can nest.
class CurrentAccountScope {
public:
    explicit CurrentAccountScope(data::ZVAccount& account) : previous_(data::zvCurrentAccount()) {
        data::setZvCurrentAccount(&account);
    }
    ~CurrentAccountScope() { data::setZvCurrentAccount(previous_); }

private:
    data::ZVAccount* previous_;
};

// An in-memory account whose profile carries the body values, as the meters read them.
class ProfileAccount {
public:
    // Only these four profile values are set; every other profile field keeps the value a fresh
    // ZVAccount gives it.
    explicit ProfileAccount(const MeterProfile& profile) {
        account_.profile().weightP = profile.weightKg;
        account_.profile().walkLengthP = profile.walkLengthCm;
        account_.profile().runLengthP = profile.runLengthCm;
        account_.profile().mode = profile.mode;
    }

private:
    data::ZVAccount account_;
    // Declared after account_, so the account exists when it becomes current and is destroyed only
    // after the previous account has been restored.
    CurrentAccountScope current_{account_};
};

// The hub, both meters and a 600 s slot timer on the main run loop, fed from a source.
// Ends when the source does, or when told to; then calls onFinished once.
class MotionSession {
public:
    // Both meters take profile.mode narrowed to int32, the same value that ProfileAccount stores
    // in the profile.
    MotionSession(const MeterProfile& profile, platform::AccelerometerSource& source,
                  std::function<void()> onFinished)
        : start_(platform::RunLoop::currentTime()),
          slotStart_(start_),
          pedometer_(static_cast<std::int32_t>(profile.mode)),
          calorie_(static_cast<std::int32_t>(profile.mode)),
          feed_(platform::AccelerometerDevice::sharedAccelerometer(), source, [this] { finish(); }),
          onFinished_(std::move(onFinished)) {
        // Links the calorie meter to the pedometer through setPedometerDelegete before either
        // meter is enabled.
        calorie_.setPedometerDelegete(&pedometer_);
        // The feed starts first so that on every tick the meters see that tick's sample.
        feed_.start();
        calorie_.setEnabled(true);
        pedometer_.setEnabled(true);
        // The second argument makes the timer repeat, so it closes a slot every 600 s of run-loop
        // time until finish invalidates it.
        slotTimer_ = platform::RunLoop::main().scheduleTimer(kSlot, true, [this] { closeSlot(); });
    }

    void finish() {
        // The pedometer is disabled only here, so a second call returns at once. When the source
        // ends and the deadline also fires, onFinished still runs once.
        if (!pedometer_.enabled()) return;
        feed_.stop();
        calorie_.setEnabled(false);
        pedometer_.setEnabled(false);
        slotTimer_.invalidate();
        // A source ends one tick after its last reading: that tick alone is no slot.
        if (platform::RunLoop::currentTime() - slotStart_ > platform::kSampleInterval) closeSlot();
        onFinished_();
    }

    // Meant to be called after finish. The totals come from the meters' day counters, which
    // closeSlot never clears. The seconds are the delivered sample count times the sample length.
    MotionResult result() {
        result_.samples = feed_.delivered();
        result_.seconds = static_cast<double>(result_.samples) * platform::kSampleSeconds;
        result_.steps = pedometer_.curDayStepCounts();
        result_.distance = pedometer_.curDayDist();
        result_.calories = calorie_.curDayCalorie();
        result_.flips = calorie_.curDayFilpCounts();
        return result_;
    }

private:
    // Each slot's start and end are seconds since the session began; for example, the first full
    // slot spans 0 to 600. Clearing the current counters afterwards makes each slot hold only its
    // own counts.
    void closeSlot() {
        const platform::Date now = platform::RunLoop::currentTime();
        result_.slots.push_back(SlotCounters{platform::toSeconds(slotStart_ - start_), platform::toSeconds(now - start_),
                                             pedometer_.curStepCounts(), pedometer_.curDist(), calorie_.curCalorie(),
                                             calorie_.curFlipCounts()});
        slotStart_ = now;
        pedometer_.setCurStepCounts(0);
        pedometer_.setCurDist(0);
        calorie_.setCurCalorie(0);
        calorie_.setCurFlipCounts(0);
    }

    platform::Date start_;
    platform::Date slotStart_;
    motion::ZVPedometer pedometer_;
    motion::ZVCalorie calorie_;
    platform::AccelerometerFeed feed_;
    platform::Timer slotTimer_;
    std::function<void()> onFinished_;
    MotionResult result_;
};

}  // namespace

// Time is simulated: each advanceBy(kSlot) moves the loop 600 s ahead and fires every feed tick
// and slot timer due in that span. The loop stops once finish has set `finished`.
MotionResult runMotion(platform::AccelerometerSource& source, const MeterProfile& profile) {
    platform::ManualRunLoop loop(platform::RunLoop::currentTime());
    platform::ScopedMainRunLoop installed(loop);
    ProfileAccount account(profile);
    bool finished = false;
    MotionSession session(profile, source, [&] { finished = true; });
    while (!finished) loop.advanceBy(kSlot);
    return session.result();
}

MotionResult runMotionLive(platform::AccelerometerSource& source, const MeterProfile& profile,
                           platform::Duration limit) {
    platform::SystemRunLoop loop;
    platform::ScopedMainRunLoop installed(loop);
    ProfileAccount account(profile);
    MotionSession session(profile, source, [&] { loop.quit(); });
    // A one-shot timer that ends the session at the limit. finish then quits the loop through
    // onFinished, and loop.run returns.
    platform::Timer deadline = loop.scheduleTimer(limit, false, [&] { session.finish(); });
    loop.run();
    return session.result();
}

}  // namespace zv::tool
