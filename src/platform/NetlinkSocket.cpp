/*
 * Answers reachability questions from the kernel's routing tables over rtnetlink. exchange sends a
 * request with a fresh sequence number and hands each matching reply to a visitor until the kernel
 * reports done or an error. Route replies are parsed by forEachAttribute and readRoute into a
 * Route, and flagsForRoute then looks up that route's output link to fill the flags. A watch
 * socket is only drained, to learn that something changed.
 */
#include "platform/NetlinkSocket.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zv::platform {

// What the flags need from a route: the output link index (0 when the reply named none), whether a
// gateway or via hop is used, whether the kernel typed it local, and its metric for ordering
// default routes.
struct NetlinkSocket::Route {
    int outputLink = 0;
    bool gateway = false;
    bool local = false;
    std::uint32_t priority = 0;
};

struct NetlinkSocket::Link {
    bool running = false;
    bool cellular = false;
};

namespace {

constexpr std::size_t kReceiveSize = 65536;

// Reports the errno of the call that just failed, so it must run before anything else can
// overwrite errno.
[[noreturn]] void failed(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Rounds up to the netlink alignment of 4 bytes; for example, 5 becomes 8 and 8 stays 8.
constexpr std::size_t align(std::size_t n) { return (n + NLMSG_ALIGNTO - 1) & ~std::size_t(NLMSG_ALIGNTO - 1); }

// The attributes that follow a fixed header of `headerSize` bytes in a message.
template <class Visit>
void forEachAttribute(const nlmsghdr& message, std::size_t headerSize, Visit visit) {
    const auto* base = reinterpret_cast<const char*>(&message);
    std::size_t at = align(sizeof(nlmsghdr)) + align(headerSize);
    while (at + sizeof(rtattr) <= message.nlmsg_len) {
        const auto* attribute = reinterpret_cast<const rtattr*>(base + at);
        // An attribute too short to hold its own header, or one running past the message, ends the
        // walk, so a malformed reply is never read beyond its end.
        if (attribute->rta_len < sizeof(rtattr) || at + attribute->rta_len > message.nlmsg_len) return;
        visit(*attribute, std::string_view(base + at + align(sizeof(rtattr)), attribute->rta_len - align(sizeof(rtattr))));
        // Steps by the padded length: after a 7-byte attribute, the next one starts 8 bytes on.
        at += align(attribute->rta_len);
    }
}

template <class T>
std::optional<T> scalar(std::string_view payload) {
    // A payload shorter than T yields nothing. memcpy is used because the payload need not be
    // aligned for T.
    if (payload.size() < sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, payload.data(), sizeof value);
    return value;
}

// Names the device type a driver gives its link ("wwan" for a modem), if any.
std::string deviceType(const std::string& linkName) {
    std::ifstream uevent("/sys/class/net/" + linkName + "/uevent");
    std::string line;
    while (std::getline(uevent, line)) {
        // "DEVTYPE=" is 8 characters, so substr(8) keeps just the value. A missing or unreadable
        // file gives an empty string.
        if (line.starts_with("DEVTYPE=")) return line.substr(8);
    }
    return {};
}

// A request: header, fixed part and room for one attribute.
template <class Fixed>
struct Request {
    nlmsghdr header;
    Fixed fixed;
    // Aligned to 4 so it begins where the kernel looks for the first attribute, after the padded
    // fixed part. 64 bytes hold an IPv6 destination: a 4-byte header plus 16.
    alignas(NLMSG_ALIGNTO) std::array<char, 64> attributes;
};

}  // namespace

NetlinkSocket NetlinkSocket::query() {
    NetlinkSocket socket(FileDescriptor::check(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE), "netlink socket"));
    // The kernel answers at once; this only keeps a broken kernel from hanging a caller.
    const timeval timeout{1, 0};
    if (setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) < 0) failed("SO_RCVTIMEO");
    return socket;
}

NetlinkSocket NetlinkSocket::watch() {
    NetlinkSocket socket(FileDescriptor::check(
        ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE), "netlink socket"));
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    // Binding to these multicast groups is what makes the kernel send change notices without being
    // asked.
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_IFADDR | RTMGRP_IPV6_ROUTE;
    if (bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) failed("netlink bind");
    return socket;
}

int NetlinkSocket::exchange(nlmsghdr& request, const std::function<void(const nlmsghdr&)>& visit) {
    request.nlmsg_seq = ++sequence_;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    // Only the family is set; port 0 addresses the kernel.
    if (sendto(fd(), &request, request.nlmsg_len, 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) < 0) {
        failed("netlink send");
    }
    std::vector<char> buffer(kReceiveSize);
    for (;;) {
        const ssize_t n = recv(fd(), buffer.data(), buffer.size(), 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed("netlink receive");
        }
        bool more = false;
        // Walks each message in the datagram. A header that is too short, or a length running past
        // the received bytes, ends the walk for this datagram.
        for (std::size_t at = 0; at + sizeof(nlmsghdr) <= static_cast<std::size_t>(n);) {
            const auto* message = reinterpret_cast<const nlmsghdr*>(buffer.data() + at);
            if (message->nlmsg_len < sizeof(nlmsghdr) || at + message->nlmsg_len > static_cast<std::size_t>(n)) break;
            at += align(message->nlmsg_len);
            if (message->nlmsg_seq != request.nlmsg_seq) continue;  // an answer to an earlier question
            if (message->nlmsg_type == NLMSG_DONE) return 0;
            if (message->nlmsg_type == NLMSG_ERROR) {
                nlmsgerr error{};
                // Copies no more than the message holds, so a truncated error leaves the rest
                // zero. error.error is 0 for an acknowledgement and a negative errno otherwise.
                std::memcpy(&error, reinterpret_cast<const char*>(message) + align(sizeof(nlmsghdr)),
                            std::min<std::size_t>(sizeof error, message->nlmsg_len - align(sizeof(nlmsghdr))));
                return error.error;
            }
            visit(*message);
            // Only a message flagged NLM_F_MULTI means further datagrams follow. A single answer,
            // such as one route, ends the exchange once its datagram is read.
            more = (message->nlmsg_flags & NLM_F_MULTI) != 0;
        }
        if (!more) return 0;
    }
}

NetlinkSocket::Link NetlinkSocket::link(int index) {
    Request<ifinfomsg> request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.fixed.ifi_family = AF_UNSPEC;
    request.fixed.ifi_index = index;
    Link link;
    exchange(request.header, [&](const nlmsghdr& message) {
        if (message.nlmsg_type != RTM_NEWLINK) return;
        ifinfomsg info{};
        std::memcpy(&info, reinterpret_cast<const char*>(&message) + align(sizeof(nlmsghdr)), sizeof info);
        // Both flags are needed: a link that is up but not running is not counted as reachable.
        link.running = (info.ifi_flags & IFF_UP) && (info.ifi_flags & IFF_RUNNING);
        forEachAttribute(message, sizeof(ifinfomsg), [&](const rtattr& attribute, std::string_view payload) {
            if (attribute.rta_type != IFLA_IFNAME) return;
            // The name is cut at its terminating null. The cellular test is given both the name
            // and the driver's DEVTYPE read from sysfs.
            const std::string name(payload.substr(0, payload.find('\0')));
            link.cellular = isCellularLink(name, deviceType(name));
        });
    });
    // If the kernel reports an error for this index, no RTM_NEWLINK is visited and both fields
    // stay false.
    return link;
}

ReachabilityFlags NetlinkSocket::flagsForRoute(const Route& route) {
    const Link out = link(route.outputLink);
    ReachabilityFlags flags;
    flags.reachable = out.running;
    flags.isCellular = out.cellular;
    // Direct means no gateway: the destination sits on the link itself.
    flags.isDirect = !route.gateway;
    flags.isLocalAddress = route.local;
    return flags;
}

namespace {

// The output link and gateway of a route message; a multipath route counts its first hop.
template <class Fixed>
void readRoute(const nlmsghdr& message, auto& route) {
    forEachAttribute(message, sizeof(Fixed), [&](const rtattr& attribute, std::string_view payload) {
        switch (attribute.rta_type) {
            // A payload too short for its type reads as 0, which flagsFor treats as having no
            // route.
            case RTA_OIF: route.outputLink = scalar<int>(payload).value_or(0); break;
            case RTA_GATEWAY:
            case RTA_VIA: route.gateway = true; break;
            case RTA_PRIORITY: route.priority = scalar<std::uint32_t>(payload).value_or(0); break;
            case RTA_MULTIPATH:
                // Only the first nexthop is read: its interface index, then the gateway attributes
                // nested in it. The walk is bounded by both the hop's own length and the payload.
                if (const auto hop = scalar<rtnexthop>(payload)) {
                    route.outputLink = hop->rtnh_ifindex;
                    const std::size_t attributes = std::min<std::size_t>(hop->rtnh_len, payload.size());
                    for (std::size_t at = align(sizeof(rtnexthop)); at + sizeof(rtattr) <= attributes;) {
                        const auto inner = scalar<rtattr>(payload.substr(at));
                        // An inner length too short for a header stops the walk. Otherwise a zero
                        // length would never advance at.
                        if (!inner || inner->rta_len < sizeof(rtattr)) break;
                        if (inner->rta_type == RTA_GATEWAY || inner->rta_type == RTA_VIA) route.gateway = true;
                        at += align(inner->rta_len);
                    }
                }
                break;
            default: break;
        }
    });
}

rtmsg routeHeader(const nlmsghdr& message) {
    rtmsg header{};
    std::memcpy(&header, reinterpret_cast<const char*>(&message) + align(sizeof(nlmsghdr)), sizeof header);
    return header;
}

}  // namespace

ReachabilityFlags NetlinkSocket::flagsFor(const sockaddr_storage& address) {
    Request<rtmsg> request{};
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.fixed.rtm_family = static_cast<unsigned char>(address.ss_family);
    std::string_view destination;
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        destination = {reinterpret_cast<const char*>(&in.sin_addr), sizeof in.sin_addr};
    } else if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        destination = {reinterpret_cast<const char*>(&in6.sin6_addr), sizeof in6.sin6_addr};
    } else {
        return {};
    }
    // The prefix length covers the whole address, 32 bits for IPv4 and 128 for IPv6, asking for
    // the route to that single host.
    request.fixed.rtm_dst_len = static_cast<unsigned char>(destination.size() * 8);
    rtattr attribute{};
    attribute.rta_type = RTA_DST;
    // RTA_LENGTH adds the 4-byte attribute header, giving 8 for IPv4 and 20 for IPv6. The message
    // length then adds RTA_SPACE, the padded size.
    attribute.rta_len = static_cast<unsigned short>(RTA_LENGTH(destination.size()));
    std::memcpy(request.attributes.data(), &attribute, sizeof attribute);
    std::memcpy(request.attributes.data() + align(sizeof attribute), destination.data(), destination.size());
    request.header.nlmsg_len = static_cast<std::uint32_t>(NLMSG_LENGTH(sizeof(rtmsg)) + RTA_SPACE(destination.size()));

    std::optional<Route> found;
    // No route at all (unreachable, prohibited) comes back as an error.
    if (exchange(request.header, [&](const nlmsghdr& message) {
            if (message.nlmsg_type != RTM_NEWROUTE) return;
            const rtmsg header = routeHeader(message);
            // Other route types, such as blackhole, are skipped, which leaves found empty and
            // gives empty flags.
            if (header.rtm_type != RTN_UNICAST && header.rtm_type != RTN_LOCAL) return;
            Route route;
            route.local = header.rtm_type == RTN_LOCAL;
            readRoute<rtmsg>(message, route);
            found = route;
        }) != 0 ||
        !found || found->outputLink == 0) {
        return {};
    }
    return flagsForRoute(*found);
}

ReachabilityFlags NetlinkSocket::flagsForDefaultRoute() {
    Request<rtmsg> request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
    request.header.nlmsg_type = RTM_GETROUTE;
    // A dump of every route of every family, so that both IPv4 and IPv6 default routes are
    // considered.
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.fixed.rtm_family = AF_UNSPEC;
    std::vector<Route> routes;
    if (exchange(request.header, [&](const nlmsghdr& message) {
            if (message.nlmsg_type != RTM_NEWROUTE) return;
            const rtmsg header = routeHeader(message);
            // Keeps only default routes: prefix length 0, unicast, and not in the local table.
            if (header.rtm_dst_len != 0 || header.rtm_type != RTN_UNICAST || header.rtm_table == RT_TABLE_LOCAL) return;
            Route route;
            readRoute<rtmsg>(message, route);
            if (route.outputLink != 0) routes.push_back(route);
        }) != 0) {
        return {};
    }
    // The kernel prefers the lowest metric; one whose link is down is passed over.
    std::stable_sort(routes.begin(), routes.end(), [](const Route& a, const Route& b) { return a.priority < b.priority; });
    // The stable sort keeps the kernel's order among equal metrics. Metrics 600, 100, 100 are
    // tried as the first 100, the second 100, then 600.
    ReachabilityFlags best;
    for (const Route& route : routes) {
        const ReachabilityFlags flags = flagsForRoute(route);
        if (flags.reachable) return flags;
        // When no default route's link is running, the lowest-metric route's flags are returned,
        // marked unreachable. With no default routes at all, the flags are empty.
        if (&route == &routes.front()) best = flags;
    }
    return best;
}

bool NetlinkSocket::drain() {
    bool any = false;
    std::vector<char> buffer(kReceiveSize);
    for (;;) {
        // The contents are not parsed: the caller only learns that something changed and must read
        // the state afresh.
        const ssize_t n = recv(fd(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n >= 0) {
            any = true;
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == ENOBUFS) {
            any = true;  // notices were lost: the state must be read afresh
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) return any;
        failed("netlink receive");
    }
}

}  // namespace zv::platform
