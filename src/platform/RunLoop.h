#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Date.h"

namespace zv::platform {

class Timer;

// The main thread's run loop: timers, tasks posted from any thread, and the clock.
// The process installs one as the main loop (ScopedMainRunLoop); everything that runs
// on the main thread schedules its timers there and reads the time from it.
class RunLoop {
public:
    using Task = std::function<void()>;

    virtual ~RunLoop() = default;

    virtual Date now() const = 0;
    // Thread-safe: the task runs on the loop's thread, after the current work.
    virtual void post(Task task) = 0;

    [[nodiscard]] Timer scheduleTimer(Duration interval, bool repeats, Task fire);

    static RunLoop& main();
    static bool hasMain();
    // The main loop's clock, or the system clock in a program that has no main loop.
    static Date currentTime();

protected:
    friend class Timer;
    friend class ScopedMainRunLoop;
    virtual std::uint64_t addTimer(Duration interval, bool repeats, Task fire) = 0;
    virtual void removeTimer(std::uint64_t id) = 0;

private:
    static RunLoop*& mainSlot();

    // Timers hold it weakly: a handle that outlives its loop (a process-wide object torn
    // down at exit after the loop on main's stack) lets go without touching it.
    std::shared_ptr<RunLoop*> alive_ = std::make_shared<RunLoop*>(this);
};

// A scheduled timer. Destroying or invalidating the handle stops the timer.
class Timer {
public:
    Timer() = default;
    Timer(Timer&& other) noexcept { *this = std::move(other); }
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { invalidate(); }

    void invalidate();
    // Scheduled and not invalidated; a timer whose loop is gone is not.
    explicit operator bool() const { return !loop_.expired(); }

private:
    friend class RunLoop;
    Timer(std::weak_ptr<RunLoop*> loop, std::uint64_t id) : loop_(std::move(loop)), id_(id) {}
    std::weak_ptr<RunLoop*> loop_;
    std::uint64_t id_ = 0;
};

// Makes a loop the main run loop for its lifetime and restores the previous one after.
class ScopedMainRunLoop {
public:
    explicit ScopedMainRunLoop(RunLoop& loop);
    ~ScopedMainRunLoop();
    ScopedMainRunLoop(const ScopedMainRunLoop&) = delete;
    ScopedMainRunLoop& operator=(const ScopedMainRunLoop&) = delete;

private:
    RunLoop* previous_;
};

}  // namespace zv::platform
