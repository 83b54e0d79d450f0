/*
 * Keeps timers as heap-allocated entries in the order they were added and finds the earliest
 * active one by a linear scan, which nextDue caches in next_ for the fireNext that follows.
 * Removing a timer or firing a one-shot timer only marks its entry inactive. sweep erases marked
 * entries once no callback is running, so a callback may add or remove timers while the entry
 * being fired stays alive.
 */
#include "platform/TimerQueue.h"

#include <algorithm>

namespace zv::platform {

std::uint64_t TimerQueue::add(Duration due, Duration interval, bool repeats, RunLoop::Task fire) {
    const std::uint64_t id = nextId_++;
    next_ = nullptr;
    entries_.push_back(std::make_unique<Entry>(Entry{id, due, interval, repeats, true, std::move(fire)}));
    return id;
}

void TimerQueue::remove(std::uint64_t id) {
    next_ = nullptr;
    for (auto& e : entries_) {
        if (e->id == id && e->active) {
            e->active = false;
            dirty_ = true;
        }
    }
    sweep();
}

TimerQueue::Entry* TimerQueue::earliest() const {
    Entry* best = nullptr;
    for (const auto& e : entries_) {
        // Strict less-than keeps the earlier-added of two equal due times, because erase_if keeps
        // the vector in add order.
        if (e->active && (!best || e->due < best->due)) best = e.get();
    }
    return best;
}

std::optional<Duration> TimerQueue::nextDue() const {
    if (!next_) next_ = earliest();
    if (next_) return next_->due;
    return std::nullopt;
}

bool TimerQueue::fireNext(Duration limit) {
    Entry* e = next_ ? next_ : earliest();
    if (!e || e->due > limit) return false;
    next_ = nullptr;
    if (e->repeats) {
        // Rescheduling before the callback runs means a callback that removes its own repeating
        // timer cancels the next run.
        e->due += e->interval;
    } else {
        e->active = false;
        dirty_ = true;
    }
    ++firing_;
    e->fire();
    --firing_;
    sweep();
    return true;
}

std::size_t TimerQueue::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->active; }));
}

void TimerQueue::sweep() {
    // While a callback runs, fireNext still holds a raw pointer to its entry, so erasing has to
    // wait for the outermost fireNext to finish.
    if (firing_ > 0 || !dirty_) return;
    std::erase_if(entries_, [](const auto& e) { return !e->active; });
    dirty_ = false;
}

}  // namespace zv::platform
