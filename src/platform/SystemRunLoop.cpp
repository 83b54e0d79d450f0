#include "platform/SystemRunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <system_error>

namespace zv::platform {

SystemRunLoop::SystemRunLoop(NotificationCenter& center, WallClockWatch clock)
    : center_(center),
      clock_(std::move(clock)),
      wakeup_(FileDescriptor::check(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), "eventfd")),
      start_(std::chrono::steady_clock::now()) {}

Date SystemRunLoop::now() const {
    return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());
}

Duration SystemRunLoop::loopTime() const {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_);
}

// Both wake the loop while holding the lock: the loop may otherwise see the change, return
// from run() and be destroyed while the waking thread still writes to its eventfd.
void SystemRunLoop::post(Task task) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(task));
    wake();
}

void SystemRunLoop::quit() {
    std::lock_guard lock(mutex_);
    quit_ = true;
    wake();
}

// The counter only has to become non-zero; a full counter (EAGAIN) is just as awake.
void SystemRunLoop::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeup_.get(), &one, sizeof one);
}

void SystemRunLoop::run() {
    for (;;) {
        waitForWork();
        std::vector<Task> batch;
        {
            std::lock_guard lock(mutex_);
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

// Until the next timer is due. Loop time is truncated to whole milliseconds, so the wait
// never ends before the due time and the loop does not spin on a timer not quite due.
int SystemRunLoop::pollTimeoutMs() const {
    const auto due = timers_.nextDue();
    if (!due) return -1;
    const Duration left = *due - loopTime();
    return static_cast<int>(std::clamp<Duration::rep>(left.count(), 0, std::numeric_limits<int>::max()));
}

void SystemRunLoop::waitForWork() {
    const auto clockFds = clock_.fds();
    std::array<pollfd, 3> fds{{{wakeup_.get(), POLLIN, 0}, {clockFds[0], POLLIN, 0}, {clockFds[1], POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), pollTimeoutMs()) < 0) {
        if (errno == EINTR) return;
        throw std::system_error(errno, std::generic_category(), "poll");
    }
    if (fds[0].revents & POLLIN) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(wakeup_.get(), &count, sizeof count);
    }
    if (((fds[1].revents | fds[2].revents) & POLLIN) && clock_.consume()) {
        center_.post(kSignificantTimeChangeNotification);
    }
}

std::uint64_t SystemRunLoop::addTimer(Duration interval, bool repeats, Task fire) {
    return timers_.add(loopTime() + interval, interval, repeats, std::move(fire));
}

void SystemRunLoop::removeTimer(std::uint64_t id) { timers_.remove(id); }

}  // namespace zv::platform
