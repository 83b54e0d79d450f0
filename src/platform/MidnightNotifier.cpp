/*
 * Arms a one-shot timer on the main loop for the next local midnight. When it fires, it re-arms
 * for the following midnight before posting the notification.
 */
#include "platform/MidnightNotifier.h"

#include "platform/LocalTime.h"

namespace zv::platform {

MidnightNotifier::MidnightNotifier(NotificationCenter& center) : center_(center) { schedule(); }

void MidnightNotifier::schedule() {
    RunLoop& loop = RunLoop::main();
    timer_ = loop.scheduleTimer(nextLocalMidnight(loop.now()) - loop.now(), false, [this] {
        schedule();
        center_.post(kSignificantTimeChangeNotification);
    });
}

}  // namespace zv::platform
