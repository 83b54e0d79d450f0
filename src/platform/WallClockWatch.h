#pragma once

#include <array>
#include <filesystem>
#include <functional>

#include "platform/Date.h"
#include "platform/FileDescriptor.h"
#include "platform/LocalTime.h"

namespace zv::platform {

// Learns when the wall clock changes its meaning for a day-based app: at local midnight,
// when the clock is set, and when the time zone changes. The kernel does the watching, so
// a loop polls fds() and calls consume() when one is readable:
// - a CLOCK_REALTIME timer armed for the next deadline (local midnight) at an absolute wall
//   time, so it holds across suspend, and cancelled by the kernel when the clock is set;
// - inotify on the zone file and on its directory: the file is usually a symlink that tools
//   replace by renaming a new one over it, which a watch on the file alone never sees.
// After a zone change the zone is read again (tzset; a TZ in the environment still wins).
class WallClockWatch {
public:
    using NextDeadline = std::function<Date(Date now)>;

    static constexpr const char* kZoneFile = "/etc/localtime";

    explicit WallClockWatch(std::filesystem::path zoneFile = kZoneFile, NextDeadline nextDeadline = nextLocalMidnight);

    std::array<int, 2> fds() const { return {timer_.get(), zone_.get()}; }
    // Takes what the kernel reported and re-arms. True when the deadline passed, the clock
    // was set or the zone changed; false when nothing that matters happened.
    bool consume();

private:
    bool timerSignalled();
    bool zoneChanged();
    void arm();
    void watchZoneFile();

    std::filesystem::path zoneFile_;
    NextDeadline nextDeadline_;
    FileDescriptor timer_;
    FileDescriptor zone_;
    int directoryWatch_ = -1;
    int fileWatch_ = -1;
};

}  // namespace zv::platform
