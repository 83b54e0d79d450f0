#pragma once

#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

namespace zv::platform {

// Posts the significant-time-change notification at every local midnight, on the main run
// loop, for as long as it lives.
class MidnightNotifier {
public:
    explicit MidnightNotifier(NotificationCenter& center = NotificationCenter::defaultCenter());

private:
    void schedule();

    NotificationCenter& center_;
    Timer timer_;
};

}  // namespace zv::platform
