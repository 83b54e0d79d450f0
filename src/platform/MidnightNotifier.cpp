#include "platform/MidnightNotifier.h"

#include "platform/LocalTime.h"

namespace zv::platform {

MidnightNotifier::MidnightNotifier(NotificationCenter& center) : center_(center) { schedule(); }

void MidnightNotifier::schedule() {
    RunLoop& loop = RunLoop::main();
    const LocalFields today = breakDown(loop.now());
    // Day 32 and the like normalise to the next month, as mktime does.
    const Date midnight = composeLocal(today.year, today.month, today.day + 1);
    timer_ = loop.scheduleTimer(midnight - loop.now(), false, [this] {
        schedule();
        center_.post(kSignificantTimeChangeNotification);
    });
}

}  // namespace zv::platform
