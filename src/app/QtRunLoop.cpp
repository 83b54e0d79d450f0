#include "app/QtRunLoop.h"

#include <QMetaObject>
#include <QTimer>

namespace zv::app {

QtRunLoop::QtRunLoop() = default;

QtRunLoop::~QtRunLoop() = default;

platform::Date QtRunLoop::now() const {
    return std::chrono::time_point_cast<platform::Duration>(std::chrono::system_clock::now());
}

void QtRunLoop::post(Task task) {
    // Queued to this object's thread; a loop destroyed before the task runs drops it.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

std::uint64_t QtRunLoop::addTimer(platform::Duration interval, bool repeats, Task fire) {
    const std::uint64_t id = ++lastId_;
    auto timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeats);
    timer->setInterval(static_cast<int>(interval.count()));
    QObject::connect(timer.get(), &QTimer::timeout, this, [this, id, repeats, fire = std::move(fire)] {
        // A one-shot timer is gone once it fired; the task may schedule others meanwhile.
        Task task = fire;
        if (!repeats) removeTimer(id);
        task();
    });
    timer->start();
    timers_.emplace(id, std::move(timer));
    return id;
}

void QtRunLoop::removeTimer(std::uint64_t id) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) return;
    // Removal may come from inside the timer's own timeout: let Qt finish with it first.
    found->second->stop();
    found->second.release()->deleteLater();
    timers_.erase(found);
}

}  // namespace zv::app
