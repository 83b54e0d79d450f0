/*
 * Tests reachability. It covers the pure mapping from ReachabilityFlags to a NetworkStatus and to
 * a one-line flag summary, cellular link detection, and monitors for the loopback address, host
 * names and the local link. It also covers the notifier that posts
 * kNetworkReachabilityChangedNotification. The notifier tests install a ManualRunLoop as the main
 * loop and pump it by hand, since the work that other threads post runs only when the loop is
 * pumped.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/ManualRunLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/Reachability.h"

using namespace zv::platform;
using namespace std::chrono_literals;

namespace {

// Builds flags from one letter each, the same letters the status line prints; an unknown letter
// fails the test, but the rest still apply.
ReachabilityFlags flags(std::string_view letters) {
    ReachabilityFlags f;
    for (char c : letters) {
        switch (c) {
            case 'W': f.isCellular = true; break;
            case 'R': f.reachable = true; break;
            case 't': f.transientConnection = true; break;
            case 'c': f.connectionRequired = true; break;
            case 'C': f.connectionOnTraffic = true; break;
            case 'i': f.interventionRequired = true; break;
            case 'D': f.connectionOnDemand = true; break;
            case 'l': f.isLocalAddress = true; break;
            case 'd': f.isDirect = true; break;
            default: ADD_FAILURE() << "no flag " << c;
        }
    }
    return f;
}

sockaddr_in loopback() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Runs what other threads posted to the loop until `done` or a generous deadline.
template <class Done>
bool runUntil(ManualRunLoop& loop, Done done) {
    // Gives up after ten seconds, so a notifier that never fires fails the test instead of hanging
    // it; returns whether done was reached.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
        loop.runPending();
    }
    return true;
}

class ReachabilityNotifier : public ::testing::Test {
protected:
    // Members are built in order, so the loop exists before it is installed as main and the
    // observer is added after that; they are torn down in reverse.
    ManualRunLoop loop{Date(Duration(1'300'000'000'000))};
    ScopedMainRunLoop main{loop};
    int notifications = 0;
    Subscription subscription = NotificationCenter::defaultCenter().addObserver(
        kNetworkReachabilityChangedNotification, [this] { ++notifications; });
    // Discards log output so flag status lines stay out of the test log.
    ScopedLogSink quiet{[](std::string_view) {}};
};

}  // namespace

TEST(ReachabilityFlags, StatusFollowsTheFlags) {
    struct Case {
        const char* flags;
        bool localWiFi;
        NetworkStatus status;
    };
    // Not reachable overrides everything. A required connection blocks the route unless it is made
    // on demand or on traffic without intervention, and cellular gives WWAN even then. With
    // localWiFi set, only a direct route counts.
    const std::vector<Case> cases = {
        {"", false, NotReachable},
        {"W", false, NotReachable},        // cellular, but no route
        {"cDC", false, NotReachable},      // not reachable wins over everything
        {"R", false, ReachableViaWiFi},
        {"Rd", false, ReachableViaWiFi},
        {"Rc", false, NotReachable},       // a connection must first be made
        {"RcD", false, ReachableViaWiFi},  // made on demand
        {"RcC", false, ReachableViaWiFi},  // made on traffic
        {"RcDi", false, NotReachable},     // only with the user's help
        {"RcCi", false, NotReachable},
        {"RW", false, ReachableViaWWAN},
        {"RWc", false, ReachableViaWWAN},  // cellular wins even when a connection is required
        {"Rd", true, ReachableViaWiFi},
        {"R", true, NotReachable},         // through a gateway is not the local link
        {"d", true, NotReachable},
        {"RWd", true, ReachableViaWiFi},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statusForFlags(flags(c.flags), c.localWiFi), c.status) << c.flags << (c.localWiFi ? " local" : "");
    }
}

TEST(ReachabilityFlags, StatusLineHasALetterOrAHyphenPerFlag) {
    // The format is W and R, a space, then t c C i D l d, each as its letter or a hyphen, then a
    // space, the caller's name and a newline.
    EXPECT_EQ(flagStatusLine(flags(""), "caller"), "Reachability Flag Status: -- ------- caller\n");
    EXPECT_EQ(flagStatusLine(flags("WRtcCiDld"), "x"), "Reachability Flag Status: WR tcCiDld x\n");
    EXPECT_EQ(flagStatusLine(flags("Rld"), "currentReachabilityStatus"),
              "Reachability Flag Status: -R -----ld currentReachabilityStatus\n");
    const std::string longName(300, 'n');
    // A 300-character caller appears in full.
    EXPECT_EQ(flagStatusLine(flags("R"), longName), "Reachability Flag Status: -R ------- " + longName + "\n");
}

TEST(ReachabilityFlags, CellularLinksByNameOrDeviceType) {
    EXPECT_TRUE(isCellularLink("wwan0", ""));
    EXPECT_TRUE(isCellularLink("rmnet_data0", ""));
    EXPECT_TRUE(isCellularLink("ccmni1", ""));
    // mbim0 matches only through its wwan device type.
    EXPECT_TRUE(isCellularLink("mbim0", "wwan"));
    EXPECT_FALSE(isCellularLink("wlan0", "wlan"));
    EXPECT_FALSE(isCellularLink("eth0", ""));
    EXPECT_FALSE(isCellularLink("lo", ""));
}

TEST(Reachability, LoopbackIsReachedDirectly) {
    std::vector<std::string> lines;
    ScopedLogSink sink([&](std::string_view line) { lines.emplace_back(line); });
    auto monitor = Reachability::reachabilityWithAddress(loopback());
    ASSERT_TRUE(monitor);
    EXPECT_EQ(monitor->currentReachabilityStatus(), ReachableViaWiFi);
    EXPECT_TRUE(monitor->isAvibleNetwork());
    EXPECT_FALSE(monitor->connectionRequired());
    const ReachabilityFlags f = monitor->currentFlags();
    EXPECT_TRUE(f.reachable && f.isDirect && f.isLocalAddress);
    EXPECT_FALSE(f.isCellular);
    ASSERT_FALSE(lines.empty());
    // The status query logs its flag line; the captured line has no trailing newline.
    EXPECT_EQ(lines.front(), "Reachability Flag Status: -R -----ld currentReachabilityStatus");
}

TEST(Reachability, HostNamesThatCannotBeFoundAreNotReachable) {
    ScopedLogSink quiet([](std::string_view) {});
    // An empty host name yields no monitor, while a name that does not resolve yields one that
    // reports not reachable.
    EXPECT_FALSE(Reachability::reachabilityWithHostName(""));
    auto monitor = Reachability::reachabilityWithHostName("zelvan-no-such-host.invalid");
    ASSERT_TRUE(monitor);
    EXPECT_EQ(monitor->currentReachabilityStatus(), NotReachable);
    EXPECT_FALSE(monitor->isAvibleNetwork());
}

TEST(Reachability, LocalWiFiMonitorWatchesTheLinkLocalNetwork) {
    ScopedLogSink quiet([](std::string_view) {});
    auto monitor = Reachability::reachabilityForLocalWiFi();
    ASSERT_TRUE(monitor);
    EXPECT_TRUE(monitor->localWiFiRef());
    // A local-link monitor judges its flags with localWiFi set, unlike the internet monitor.
    EXPECT_EQ(monitor->currentReachabilityStatus(), statusForFlags(monitor->currentFlags(), true));
    EXPECT_FALSE(Reachability::reachabilityForInternetConnection()->localWiFiRef());
}

TEST_F(ReachabilityNotifier, AnnouncesTheHostOnceItsAddressIsKnown) {
    auto monitor = Reachability::reachabilityWithHostName("localhost");
    ASSERT_TRUE(monitor);
    ASSERT_TRUE(monitor->startNotifier());
    EXPECT_TRUE(monitor->startNotifier()) << "a running notifier stays as it is";
    ASSERT_TRUE(runUntil(loop, [&] { return notifications > 0; }));
    EXPECT_EQ(monitor->currentReachabilityStatus(), ReachableViaWiFi);
    monitor->stopNotifier();
    loop.runPending();
    // Exactly one notification arrives: the address became known once, and nothing is delivered
    // after stopNotifier.
    EXPECT_EQ(notifications, 1);
}

TEST_F(ReachabilityNotifier, StopsPromptlyAndPostsNothingAfter) {
    auto monitor = Reachability::reachabilityWithHostName("localhost");
    ASSERT_TRUE(monitor);
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(monitor->startNotifier());
        const auto begin = std::chrono::steady_clock::now();
        monitor->stopNotifier();
        // Each stop must return within a second, so it cannot wait long on its worker.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
    }
    // Whatever the last worker sent on its way before it stopped is dropped on arrival.
    std::this_thread::sleep_for(20ms);
    // The pause lets late posts from the last worker reach the loop before it is pumped, so a
    // count of zero means they were dropped.
    loop.runPending();
    EXPECT_EQ(notifications, 0);
}

TEST_F(ReachabilityNotifier, DestroyingARunningMonitorJoinsItsWorker) {
    for (int round = 0; round < 10; ++round) {
        // Each monitor is destroyed at the end of its round while its notifier is still running.
        auto monitor = Reachability::reachabilityWithAddress(loopback());
        ASSERT_TRUE(monitor);
        ASSERT_TRUE(monitor->startNotifier());
    }
    // Pumps anything the destroyed workers posted before the count is checked.
    std::this_thread::sleep_for(10ms);
    loop.runPending();
    EXPECT_EQ(notifications, 0) << "loopback does not change";
}
