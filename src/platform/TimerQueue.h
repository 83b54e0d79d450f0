#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/RunLoop.h"

namespace zv::platform {

// Timers ordered by due time on a loop-relative time line; ties fire in the order the
// timers were added. Shared by the run loop implementations. Firing allocates nothing.
class TimerQueue {
public:
    std::uint64_t add(Duration due, Duration interval, bool repeats, RunLoop::Task fire);
    void remove(std::uint64_t id);
    std::optional<Duration> nextDue() const;
    // Fires the earliest timer whose due time is at or before `limit`. Returns false if none is.
    bool fireNext(Duration limit);
    std::size_t size() const;

private:
    struct Entry {
        std::uint64_t id;
        Duration due;
        Duration interval;
        bool repeats;
        bool active;
        RunLoop::Task fire;
    };
    Entry* earliest() const;
    void sweep();

    // The run loops ask for the next due time and then fire it: remember what the asking
    // found so firing does not scan again. Any change to the queue forgets it.
    mutable Entry* next_ = nullptr;

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int firing_ = 0;
    bool dirty_ = false;
};

}  // namespace zv::platform
