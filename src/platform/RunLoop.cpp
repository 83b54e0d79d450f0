/*
 * Keeps the process's main loop in a function-local static slot that ScopedMainRunLoop sets and
 * restores. Timers are handed out tied to their loop's alive_ pointer, which they hold weakly.
 */
#include "platform/RunLoop.h"

#include <stdexcept>

namespace zv::platform {

Timer RunLoop::scheduleTimer(Duration interval, bool repeats, Task fire) {
    // A zero or negative interval is rejected before the loop's addTimer sees it.
    if (interval <= Duration::zero()) throw std::invalid_argument("timer interval must be positive");
    return Timer(alive_, addTimer(interval, repeats, std::move(fire)));
}

RunLoop*& RunLoop::mainSlot() {
    static RunLoop* loop = nullptr;
    return loop;
}

RunLoop& RunLoop::main() {
    RunLoop* loop = mainSlot();
    if (!loop) throw std::logic_error("no main run loop is installed");
    return *loop;
}

bool RunLoop::hasMain() { return mainSlot() != nullptr; }

Date RunLoop::currentTime() {
    if (RunLoop* loop = mainSlot()) return loop->now();
    // Without a main loop, the system clock is truncated to Duration.
    return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());
}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        invalidate();
        loop_ = std::move(other.loop_);
        id_ = other.id_;
        // Emptying the source stops its destructor from removing the timer this handle now owns.
        other.loop_.reset();
    }
    return *this;
}

void Timer::invalidate() {
    // The lock fails once the loop, and with it alive_, is gone, so removeTimer is not called on a
    // destroyed loop.
    if (const auto loop = loop_.lock()) (*loop)->removeTimer(id_);
    loop_.reset();
}

// Saving the previous slot lets nested scopes restore their loops in reverse order.
ScopedMainRunLoop::ScopedMainRunLoop(RunLoop& loop) : previous_(RunLoop::mainSlot()) {
    RunLoop::mainSlot() = &loop;
}

ScopedMainRunLoop::~ScopedMainRunLoop() { RunLoop::mainSlot() = previous_; }

}  // namespace zv::platform
