/*
 * Tests WallClockWatch, which watches the zone file behind a localtime path and takes a callback
 * mapping the current time to the next wall-clock deadline. consume reports a zone change once.
 * Inside SystemRunLoop, either a change or a passed deadline becomes a
 * kSignificantTimeChangeNotification posted on the loop's thread. The ZoneDirectory fixture builds
 * a private directory per test with two zone files and a localtime symlink, so zones can be
 * switched without touching the system.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"
#include "platform/SystemRunLoop.h"
#include "platform/WallClockWatch.h"

using namespace zv::platform;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A zone directory of its own: "localtime" a symlink to one of two zone files beside it.
class ZoneDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name in the path keep tests and concurrent runs apart. Any
        // leftover directory from an earlier run is removed first.
        dir_ = fs::temp_directory_path() / ("zv-zone-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        write("Berlin", "zone one");
        write("Tokyo", "zone two");
        fs::create_symlink(dir_ / "Berlin", localtime());
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path localtime() const { return dir_ / "localtime"; }
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
    // The way zone tools switch: a new symlink renamed over the old one.
    void switchTo(const std::string& zone) const {
        // Creating the link under a temporary name and renaming it over localtime replaces it in
        // one step, so localtime never goes missing in between.
        fs::create_symlink(dir_ / zone, dir_ / "localtime.new");
        fs::rename(dir_ / "localtime.new", localtime());
    }
    // A watch whose deadline never comes during a test.
    WallClockWatch watch() const {
        return WallClockWatch(localtime(), [](Date now) { return now + std::chrono::hours(24); });
    }

    fs::path dir_;
};

// Current system time cast to Duration, so it compares directly with Date values.
Date wallNow() { return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now()); }

}  // namespace

// inotify queues an event before the call that caused it returns, so these need no waiting.
TEST_F(ZoneDirectory, EveryWayOfChangingTheZoneIsSeenOnceAndOnlyOnce) {
    // The cases cover replacing the link, deleting and recreating it, editing the file it points
    // to, replacing it with a regular file, and editing that file in place.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"symlink renamed over", [&] { switchTo("Tokyo"); }},
        {"symlink removed and made again",
         [&] {
             fs::remove(localtime());
             fs::create_symlink(dir_ / "Berlin", localtime());
         }},
        {"zone it points to rewritten", [&] { write("Berlin", "zone one, new rules"); }},
        {"regular file renamed over",
         [&] {
             write("localtime.new", "zone three");
             fs::rename(dir_ / "localtime.new", localtime());
         }},
        {"regular file rewritten in place", [&] { write("localtime", "zone three, new rules"); }},
    };
    WallClockWatch clock = watch();
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        // The consume right after checks that one change counts once, even when it touches the
        // file more than once.
        EXPECT_TRUE(clock.consume());
        EXPECT_FALSE(clock.consume()) << "one change is one notification";
    }
}

TEST_F(ZoneDirectory, OtherFilesInTheDirectoryAreNoZoneChange) {
    WallClockWatch clock = watch();
    // Editing the zone file that localtime does not point to, and renaming unrelated files, must
    // not count as a change.
    write("Tokyo", "zone two, new rules");
    write("unrelated", "x");
    fs::rename(dir_ / "unrelated", dir_ / "also-unrelated");
    EXPECT_FALSE(clock.consume());
}

TEST_F(ZoneDirectory, TheLoopPostsAZoneChangeOnItsThread) {
    NotificationCenter center;
    // The loop takes the watch by value and posts its notification to center.
    SystemRunLoop loop(center, watch());
    int notified = 0;
    auto sub = center.addObserver(kSignificantTimeChangeNotification, [&] {
        ++notified;
        loop.quit();
    });
    // Guards against a hang: if the change is never seen, the loop quits after 5 s and notified
    // stays 0.
    Timer giveUp = loop.scheduleTimer(5s, false, [&] { loop.quit(); });
    // The switch happens before run, so the event is already waiting when the loop starts.
    switchTo("Tokyo");
    loop.run();
    EXPECT_EQ(notified, 1);
}

// The one test in real time: an absolute wall-clock deadline a few hundred milliseconds
// ahead, as local midnight is, fires through run().
TEST_F(ZoneDirectory, TheLoopPostsWhenTheWallClockDeadlinePasses) {
    const Date start = wallNow();
    const Date deadline = start + 300ms;
    std::vector<Date> asked;
    WallClockWatch clock(localtime(), [&](Date now) {
        asked.push_back(now);
        // The first call sets the deadline 300 ms ahead and later calls push it a day away. The
        // size of asked therefore counts how often the watch was armed.
        return asked.size() == 1 ? deadline : now + std::chrono::hours(24);
    });
    NotificationCenter center;
    SystemRunLoop loop(center, std::move(clock));
    Date notifiedAt{};
    auto sub = center.addObserver(kSignificantTimeChangeNotification, [&] {
        notifiedAt = wallNow();
        loop.quit();
    });
    Timer giveUp = loop.scheduleTimer(5s, false, [&] { loop.quit(); });
    loop.run();
    ASSERT_NE(notifiedAt, Date{}) << "no notification";
    EXPECT_GE(notifiedAt, deadline);
    ASSERT_EQ(asked.size(), 2u) << "the timer is armed again after it fired";
    // The re-arming call came at or after the deadline, so it followed the firing.
    EXPECT_GE(asked[1], deadline);
}
