#pragma once

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>

#include "platform/RunLoop.h"

class QTimer;

namespace zv::app {

// The core's main run loop on Qt's event loop: tasks posted from any thread run on the
// GUI thread, and timers are precise QTimers (the meters tick every 50 ms). The clock is
// the system clock.
class QtRunLoop final : public QObject, public platform::RunLoop {
    Q_OBJECT
public:
    QtRunLoop();
    ~QtRunLoop() override;

    platform::Date now() const override;
    void post(Task task) override;

protected:
    std::uint64_t addTimer(platform::Duration interval, bool repeats, Task fire) override;
    void removeTimer(std::uint64_t id) override;

private:
    std::map<std::uint64_t, std::unique_ptr<QTimer>> timers_;
    std::uint64_t lastId_ = 0;
};

}  // namespace zv::app
