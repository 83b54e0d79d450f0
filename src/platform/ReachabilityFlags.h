#pragma once

#include <string>
#include <string_view>

namespace zv::platform {

enum NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

// What the platform tells about the way to a destination. On Linux the route the kernel
// would take and the state of its output link decide the first, local-address, direct and
// cellular flags; no link here asks for a connection to be made first, so the others stay clear.
struct ReachabilityFlags {
    bool isCellular = false;
    bool reachable = false;
    bool transientConnection = false;
    bool connectionRequired = false;
    bool connectionOnTraffic = false;
    bool interventionRequired = false;
    bool connectionOnDemand = false;
    bool isLocalAddress = false;
    bool isDirect = false;

    bool operator==(const ReachabilityFlags&) const = default;
};

// The status a monitor reports for its flags; a local Wi-Fi monitor only counts a direct way.
NetworkStatus statusForFlags(const ReachabilityFlags& flags, bool localWiFi);

// The diagnostic line of one evaluation: a letter per flag that is set, '-' for one that is not.
std::string flagStatusLine(const ReachabilityFlags& flags, std::string_view caller);

// Links of a cellular modem, by their kernel name or the device type the kernel gives them.
bool isCellularLink(std::string_view name, std::string_view deviceType);

}  // namespace zv::platform
