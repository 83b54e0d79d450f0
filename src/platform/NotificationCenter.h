#pragma once

#include <string_view>

#include "platform/HandlerList.h"

namespace zv::platform {

// Names of the notifications the platform posts on the main thread.
inline constexpr std::string_view kSignificantTimeChangeNotification = "SignificantTimeChange";
inline constexpr std::string_view kDidEnterBackgroundNotification = "DidEnterBackground";
inline constexpr std::string_view kDidBecomeActiveNotification = "DidBecomeActive";
inline constexpr std::string_view kWillTerminateNotification = "WillTerminate";
inline constexpr std::string_view kUnLockNotification = "kUnLockNotification";
inline constexpr std::string_view kNetworkReachabilityChangedNotification =
    "kNetworkReachabilityChangedNotification";

// Named notifications, delivered synchronously on the thread that posts them (the main thread).
class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    [[nodiscard]] Subscription addObserver(std::string_view name, std::function<void()> handler) {
        return handlers_.add(std::string(name), std::move(handler));
    }
    void post(std::string_view name) { handlers_.call(name); }

private:
    HandlerList<> handlers_;
};

}  // namespace zv::platform
