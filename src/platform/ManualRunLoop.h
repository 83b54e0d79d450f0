#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/TimerQueue.h"

namespace zv::platform {

// A run loop whose clock moves only when told to. Advancing fires every timer that falls
// due on the way, each at its own due time, so an hour of timers runs in milliseconds.
class ManualRunLoop final : public RunLoop {
public:
    explicit ManualRunLoop(Date start);

    Date now() const override { return now_; }
    void post(Task task) override;

    void advanceBy(Duration d) { advanceTo(now_ + d); }
    void advanceTo(Date target);
    // Runs the tasks posted so far (and those they post) without moving the clock.
    void runPending();
    // Sets the wall clock without firing anything, as when the user changes the time.
    void setClock(Date date);
    std::size_t timerCount() const { return timers_.size(); }

protected:
    std::uint64_t addTimer(Duration interval, bool repeats, Task fire) override;
    void removeTimer(std::uint64_t id) override;

private:
    Date now_;
    Duration elapsed_{0};  // loop time: moves with advancing, not with setClock
    TimerQueue timers_;
    std::mutex postedMutex_;
    std::vector<Task> posted_;
    // Lets the loop skip the lock between timers when nothing was posted, the usual case.
    std::atomic<bool> hasPosted_{false};
};

}  // namespace zv::platform
