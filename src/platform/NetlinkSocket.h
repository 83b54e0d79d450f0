#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <functional>

#include "platform/FileDescriptor.h"
#include "platform/ReachabilityFlags.h"

struct nlmsghdr;

namespace zv::platform {

// A rtnetlink socket: asks the kernel which route it would take and how that route's link
// is, or hears of changes to links, addresses and routes. Both stay inside the kernel: no
// packet goes out, so a question costs microseconds whatever the network does.
class NetlinkSocket {
public:
    // For questions. Throws std::system_error where there is no rtnetlink.
    static NetlinkSocket query();
    // Non-blocking, subscribed to IPv4 and IPv6 link, address and route changes.
    static NetlinkSocket watch();

    int fd() const { return fd_.get(); }

    // The route the kernel would take to an IPv4 or IPv6 address.
    ReachabilityFlags flagsFor(const sockaddr_storage& address);
    // The best default route: the way to any address outside the local networks.
    ReachabilityFlags flagsForDefaultRoute();

    // Reads every change notice that has come; true when there was one (or so many that
    // the kernel dropped some).
    bool drain();

private:
    struct Route;
    struct Link;

    explicit NetlinkSocket(FileDescriptor fd) : fd_(std::move(fd)) {}

    // Sends a request and hands each answer to `visit`; the kernel's error (a negative
    // errno) or 0.
    int exchange(nlmsghdr& request, const std::function<void(const nlmsghdr&)>& visit);
    Link link(int index);
    ReachabilityFlags flagsForRoute(const Route& route);

    FileDescriptor fd_;
    std::uint32_t sequence_ = 0;
};

}  // namespace zv::platform
