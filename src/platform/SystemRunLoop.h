#pragma once

#include <chrono>
#include <mutex>
#include <vector>

#include "platform/FileDescriptor.h"
#include "platform/NotificationCenter.h"
#include "platform/TimerQueue.h"
#include "platform/WallClockWatch.h"

namespace zv::platform {

// A run loop in real time for programs without another event loop: run() serves timers,
// posted tasks and the wall clock on the calling thread until quit(). It sleeps in poll()
// on a wake-up eventfd (post and quit write to it) and the wall-clock watch, for as long as
// the next timer allows. Whenever the watch reports local midnight, a set clock or a new
// time zone, the loop posts the significant-time-change notification to `center`.
class SystemRunLoop final : public RunLoop {
public:
    explicit SystemRunLoop(NotificationCenter& center = NotificationCenter::defaultCenter(),
                           WallClockWatch clock = WallClockWatch());

    Date now() const override;
    void post(Task task) override;

    void run();
    void quit();  // thread-safe

protected:
    std::uint64_t addTimer(Duration interval, bool repeats, Task fire) override;
    void removeTimer(std::uint64_t id) override;

private:
    Duration loopTime() const;
    int pollTimeoutMs() const;
    void wake();
    void waitForWork();

    NotificationCenter& center_;
    WallClockWatch clock_;
    FileDescriptor wakeup_;
    std::chrono::steady_clock::time_point start_;
    TimerQueue timers_;
    std::mutex mutex_;
    std::vector<Task> posted_;
    bool quit_ = false;
};

}  // namespace zv::platform
