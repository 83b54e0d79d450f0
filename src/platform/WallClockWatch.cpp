#include "platform/WallClockWatch.h"

#include <sys/inotify.h>
#include <sys/timerfd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <system_error>

namespace zv::platform {

namespace {

// A replaced, removed or rewritten zone file, seen from its directory.
constexpr std::uint32_t kDirectoryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE;
// The file itself (through a symlink, the zone it points to) rewritten or replaced.
constexpr std::uint32_t kFileEvents = IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

[[noreturn]] void failed(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

Date wallNow() { return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now()); }

}  // namespace

WallClockWatch::WallClockWatch(std::filesystem::path zoneFile, NextDeadline nextDeadline)
    : zoneFile_(std::move(zoneFile)),
      nextDeadline_(std::move(nextDeadline)),
      timer_(FileDescriptor::check(timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC), "timerfd_create")),
      zone_(FileDescriptor::check(inotify_init1(IN_NONBLOCK | IN_CLOEXEC), "inotify_init1")) {
    directoryWatch_ = inotify_add_watch(zone_.get(), zoneFile_.parent_path().c_str(), kDirectoryEvents | IN_ONLYDIR);
    if (directoryWatch_ < 0) failed("inotify_add_watch");
    watchZoneFile();
    arm();
}

bool WallClockWatch::consume() {
    const bool timer = timerSignalled();
    const bool zone = zoneChanged();
    if (zone) {
        tzset();
        watchZoneFile();
    }
    // Midnight moves with the zone, and a set clock cancelled the timer: arm it afresh.
    if (timer || zone) arm();
    return timer || zone;
}

bool WallClockWatch::timerSignalled() {
    std::uint64_t expirations = 0;
    if (::read(timer_.get(), &expirations, sizeof expirations) == sizeof expirations) return true;
    if (errno == ECANCELED) return true;  // the wall clock was set
    if (errno == EAGAIN) return false;
    failed("read timerfd");
}

bool WallClockWatch::zoneChanged() {
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(zone_.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EAGAIN) return changed;
            failed("read inotify");
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Watches dropped at an earlier change still report their end; only the current
            // ones count, and in the directory only the zone file's own name.
            if (event->wd == fileWatch_ || (event->wd == directoryWatch_ && event->len > 0 &&
                                            zoneFile_.filename() == event->name)) {
                changed = true;
            }
        }
    }
}

void WallClockWatch::arm() {
    const auto deadline = nextDeadline_(wallNow()).time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(deadline);
    itimerspec at{};
    at.it_value.tv_sec = static_cast<std::time_t>(seconds.count());
    at.it_value.tv_nsec = static_cast<long>(std::chrono::nanoseconds(deadline - seconds).count());
    // Arming a timer whose clock was set before it was read fails with ECANCELED but arms it.
    if (timerfd_settime(timer_.get(), TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &at, nullptr) < 0 &&
        errno != ECANCELED) {
        failed("timerfd_settime");
    }
}

// The file may be missing for a moment while it is replaced; its directory's watch then
// tells when it is back.
void WallClockWatch::watchZoneFile() {
    if (fileWatch_ >= 0) inotify_rm_watch(zone_.get(), fileWatch_);
    fileWatch_ = inotify_add_watch(zone_.get(), zoneFile_.c_str(), kFileEvents);
}

}  // namespace zv::platform
