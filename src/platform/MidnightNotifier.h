#pragma once

#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

namespace zv::platform {

// Posts the significant-time-change notification at every local midnight, on the main run
// loop, for as long as it lives. It serves loops whose clock is their own, such as the
// manual loop of tests and simulated runs; SystemRunLoop watches the real wall clock itself
// (WallClockWatch) and needs none.
class MidnightNotifier {
public:
    explicit MidnightNotifier(NotificationCenter& center = NotificationCenter::defaultCenter());

private:
    void schedule();

    NotificationCenter& center_;
    Timer timer_;
};

}  // namespace zv::platform
