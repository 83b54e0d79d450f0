#include "platform/SystemRunLoop.h"

namespace zv::platform {

SystemRunLoop::SystemRunLoop() : start_(std::chrono::steady_clock::now()) {}

Date SystemRunLoop::now() const {
    return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());
}

Duration SystemRunLoop::loopTime() const {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_);
}

// Both notify while holding the lock: the loop may otherwise see the change, return from
// run() and be destroyed while the notifying thread still touches the condition variable.
void SystemRunLoop::post(Task task) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(task));
    wake_.notify_one();
}

void SystemRunLoop::quit() {
    std::lock_guard lock(mutex_);
    quit_ = true;
    wake_.notify_one();
}

void SystemRunLoop::run() {
    for (;;) {
        std::vector<Task> batch;
        {
            std::unique_lock lock(mutex_);
            auto ready = [this] { return quit_ || !posted_.empty(); };
            if (auto due = timers_.nextDue()) {
                wake_.wait_until(lock, start_ + *due, ready);
            } else {
                wake_.wait(lock, ready);
            }
            if (quit_) {
                quit_ = false;
                return;
            }
            batch.swap(posted_);
        }
        for (Task& task : batch) task();
        const Duration t = loopTime();
        while (timers_.fireNext(t)) {
        }
    }
}

std::uint64_t SystemRunLoop::addTimer(Duration interval, bool repeats, Task fire) {
    return timers_.add(loopTime() + interval, interval, repeats, std::move(fire));
}

void SystemRunLoop::removeTimer(std::uint64_t id) { timers_.remove(id); }

}  // namespace zv::platform
