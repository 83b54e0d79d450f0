#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/TimerQueue.h"

namespace zv::platform {

// A run loop in real time for programs without another event loop: run() serves timers
// and posted tasks on the calling thread until quit().
class SystemRunLoop final : public RunLoop {
public:
    SystemRunLoop();

    Date now() const override;
    void post(Task task) override;

    void run();
    void quit();  // thread-safe

protected:
    std::uint64_t addTimer(Duration interval, bool repeats, Task fire) override;
    void removeTimer(std::uint64_t id) override;

private:
    Duration loopTime() const;

    std::chrono::steady_clock::time_point start_;
    TimerQueue timers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Task> posted_;
    bool quit_ = false;
};

}  // namespace zv::platform
