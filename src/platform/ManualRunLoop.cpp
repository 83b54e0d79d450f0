/*
 * Drives a run loop by hand. Posted tasks queue under a mutex and run in batches. Advancing walks
 * the timer queue in due order, moving the clock to each due time before that timer fires and
 * running new posts after each one.
 */
#include "platform/ManualRunLoop.h"

namespace zv::platform {

ManualRunLoop::ManualRunLoop(Date start) : now_(start) {}

void ManualRunLoop::post(Task task) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(task));
    hasPosted_.store(true, std::memory_order_release);
}

void ManualRunLoop::runPending() {
    // Loops because a task in a batch may post more. Each batch is swapped out first, so a task
    // that posts never touches the vector being run.
    while (hasPosted_.load(std::memory_order_acquire)) {
        std::vector<Task> batch;
        {
            std::lock_guard lock(postedMutex_);
            batch.swap(posted_);
            hasPosted_.store(false, std::memory_order_relaxed);
        }
        for (Task& task : batch) task();
    }
}

void ManualRunLoop::advanceTo(Date target) {
    runPending();
    // setClock can move now_ away from loop time, so the target becomes a loop-time end by its
    // offset. With now_ 10:00, elapsed_ 5 s and target 10:01, end is 65 s; a timer due at 30 s
    // sets now_ to 10:00:25.
    const Duration end = elapsed_ + (target - now_);
    while (auto due = timers_.nextDue()) {
        if (*due > end) break;
        now_ += *due - elapsed_;
        elapsed_ = *due;
        timers_.fireNext(elapsed_);
        runPending();
    }
    now_ += end - elapsed_;
    elapsed_ = end;
}

void ManualRunLoop::setClock(Date date) { now_ = date; }

std::uint64_t ManualRunLoop::addTimer(Duration interval, bool repeats, Task fire) {
    return timers_.add(elapsed_ + interval, interval, repeats, std::move(fire));
}

void ManualRunLoop::removeTimer(std::uint64_t id) { timers_.remove(id); }

}  // namespace zv::platform
