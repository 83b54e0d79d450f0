/*
 * Maps flags to a NetworkStatus, formats one diagnostic line per evaluation, and recognises
 * cellular links by device type or name prefix.
 */
#include "platform/ReachabilityFlags.h"

#include <cstdio>

namespace zv::platform {

NetworkStatus statusForFlags(const ReachabilityFlags& flags, bool localWiFi) {
    // A local Wi-Fi monitor needs a route that is both reachable and direct; every other flag is
    // ignored.
    if (localWiFi) return flags.reachable && flags.isDirect ? ReachableViaWiFi : NotReachable;
    if (!flags.reachable) return NotReachable;
    NetworkStatus status = NotReachable;
    // Example: reachable with connectionRequired set and no on-demand or on-traffic flag stays
    // NotReachable. The cellular flag overrides any reachable result to WWAN.
    if (!flags.connectionRequired) status = ReachableViaWiFi;
    if ((flags.connectionOnDemand || flags.connectionOnTraffic) && !flags.interventionRequired) {
        status = ReachableViaWiFi;
    }
    if (flags.isCellular) status = ReachableViaWWAN;
    return status;
}

std::string flagStatusLine(const ReachabilityFlags& flags, std::string_view caller) {
    const auto letter = [](bool set, char c) { return set ? c : '-'; };
    const std::string name(caller);
    // The fixed text is 38 characters plus the caller's name, so name.size() + 64 leaves room for
    // the terminator. The resize cuts the buffer back to the count snprintf printed.
    std::string line(name.size() + 64, '\0');
    const int n = std::snprintf(line.data(), line.size(), "Reachability Flag Status: %c%c %c%c%c%c%c%c%c %s\n",
                  letter(flags.isCellular, 'W'), letter(flags.reachable, 'R'),
                  letter(flags.transientConnection, 't'), letter(flags.connectionRequired, 'c'),
                  letter(flags.connectionOnTraffic, 'C'), letter(flags.interventionRequired, 'i'),
                  letter(flags.connectionOnDemand, 'D'), letter(flags.isLocalAddress, 'l'),
                  letter(flags.isDirect, 'd'), name.c_str());
    line.resize(static_cast<std::size_t>(n));
    return line;
}

bool isCellularLink(std::string_view name, std::string_view deviceType) {
    if (deviceType == "wwan") return true;
    // Matches by prefix: "rmnet_data0" counts as cellular. A device type of "wwan" counts whatever
    // the name is.
    for (std::string_view prefix : {"wwan", "rmnet", "ccmni", "qmimux"}) {
        if (name.starts_with(prefix)) return true;
    }
    return false;
}

}  // namespace zv::platform
