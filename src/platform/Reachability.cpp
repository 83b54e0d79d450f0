/*
 * Judges reachability from kernel routes through a NetlinkSocket: an address monitor asks about
 * one address, a default-route monitor asks about the default route, and a host-name monitor asks
 * about each address a background getaddrinfo lookup produced. Lookup threads share a Lookup with
 * the monitor through shared_ptr and signal its eventfd when they finish. startNotifier subscribes
 * to kernel changes, takes a first evaluation and starts watch on a worker thread. The worker
 * polls a stop eventfd, the change socket and the lookup eventfd, re-evaluates after either kind
 * of event, and posts to the main run loop only when the flags differ from the last ones.
 * stopNotifier clears the shared delivering flag, signals stop and joins the worker.
 */
#include "platform/Reachability.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

namespace zv::platform {

// The host's addresses, shared with the thread that looks them up: a lookup cannot be
// interrupted, so it may outlive the monitor and must find its state still there.
struct Reachability::Lookup {
    // Idle before any lookup, Pending while a thread runs, then Found or Failed. Only Idle and
    // Failed let lookUpHost start another thread.
    enum class State { Idle, Pending, Found, Failed };

    // Guards state and addresses across the lookup thread, the caller's thread and the notifier
    // worker.
    std::mutex mutex;
    State state = State::Idle;
    std::vector<sockaddr_storage> addresses;
    // Counts finished lookups, for the notifier's poll.
    FileDescriptor finished = FileDescriptor::check(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), "eventfd");
};

namespace {

// Adds 1 to the eventfd counter so poll reports it readable; the write's result is ignored.
void signal(int eventFd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(eventFd, &one, sizeof one);
}

// Reads the counter back to zero so poll stops reporting it until the next signal. Because of
// EFD_NONBLOCK, a counter that is already zero makes the read fail rather than block.
void reset(int eventFd) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(eventFd, &count, sizeof count);
}

// Returns an empty list on any resolution error, and lookUpHost records that as Failed. Only IPv4
// and IPv6 entries that fit a sockaddr_storage are kept, in getaddrinfo's order.
std::vector<sockaddr_storage> resolve(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<sockaddr_storage> addresses;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return addresses;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) || a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        sockaddr_storage address{};
        std::memcpy(&address, a->ai_addr, a->ai_addrlen);
        addresses.push_back(address);
    }
    freeaddrinfo(found);
    return addresses;
}

sockaddr_storage storage(const sockaddr_in& address) {
    sockaddr_storage s{};
    std::memcpy(&s, &address, sizeof address);
    return s;
}

// Takes a host-order address and converts it with htonl; INADDR_ANY, which is 0, stays 0.
sockaddr_in ipv4(std::uint32_t hostOrder) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(hostOrder);
    return address;
}

}  // namespace

// Only HostName monitors get a Lookup. The others leave lookup_ null, which currentFlags and watch
// test before touching it.
Reachability::Reachability(Private, Kind kind, std::string host, const sockaddr_storage& address, bool localWiFi)
    : kind_(kind),
      host_(std::move(host)),
      address_(address),
      localWiFiRef_(localWiFi),
      reachabilityRef_(NetlinkSocket::query()),
      lookup_(kind == Kind::HostName ? std::make_shared<Lookup>() : nullptr),
      stop_(FileDescriptor::check(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC), "eventfd")) {}

Reachability::~Reachability() { stopNotifier(); }

// Turns a std::system_error raised while building the sockets or eventfds into a logged nullptr.
std::unique_ptr<Reachability> Reachability::make(Kind kind, std::string host, const sockaddr_storage& address,
                                                 bool localWiFi) {
    try {
        return std::make_unique<Reachability>(Private{}, kind, std::move(host), address, localWiFi);
    } catch (const std::system_error& e) {
        logf("Reachability: no monitor: %s", e.what());
        return nullptr;
    }
}

std::unique_ptr<Reachability> Reachability::reachabilityWithHostName(std::string host) {
    if (host.empty()) return nullptr;
    return make(Kind::HostName, std::move(host), {}, false);
}

std::unique_ptr<Reachability> Reachability::reachabilityWithAddress(const sockaddr_in& address) {
    // The zero address selects the default route rather than a route lookup for 0.0.0.0.
    const Kind kind = address.sin_addr.s_addr == htonl(INADDR_ANY) ? Kind::DefaultRoute : Kind::Address;
    return make(kind, {}, storage(address), false);
}

std::unique_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
    return reachabilityWithAddress(ipv4(INADDR_ANY));
}

std::unique_ptr<Reachability> Reachability::reachabilityForLocalWiFi() {
    // Passing true makes statusForFlags count only a direct route as reachable.
    return make(Kind::Address, {}, storage(ipv4(0xA9FE0000)), true);  // 169.254.0.0
}

// At most one lookup at a time; one that found the host is not repeated.
void Reachability::lookUpHost() {
    {
        std::lock_guard lock(lookup_->mutex);
        // Pending means a thread is already at work, and Found means the addresses are final.
        // Either one returns without starting anything.
        if (lookup_->state == Lookup::State::Pending || lookup_->state == Lookup::State::Found) return;
        lookup_->state = Lookup::State::Pending;
    }
    try {
        // The thread holds its own copies of the shared_ptr and the host. It stores its result
        // under the lock and then signals finished, so a running notifier re-evaluates.
        std::thread([lookup = lookup_, host = host_] {
            std::vector<sockaddr_storage> addresses = resolve(host);
            std::lock_guard lock(lookup->mutex);
            lookup->state = addresses.empty() ? Lookup::State::Failed : Lookup::State::Found;
            lookup->addresses = std::move(addresses);
            signal(lookup->finished.get());
        }).detach();
    } catch (const std::system_error&) {
        std::lock_guard lock(lookup_->mutex);
        lookup_->state = Lookup::State::Failed;
        throw;
    }
}

ReachabilityFlags Reachability::evaluate(NetlinkSocket& socket, std::string_view caller) const {
    ReachabilityFlags flags;
    switch (kind_) {
        case Kind::Address: flags = socket.flagsFor(address_); break;
        case Kind::DefaultRoute: flags = socket.flagsForDefaultRoute(); break;
        case Kind::HostName: {
            // The addresses are copied under the lock so that the netlink queries run without
            // holding it. With no addresses yet, the flags stay all false, which means not
            // reachable.
            std::vector<sockaddr_storage> addresses;
            {
                std::lock_guard lock(lookup_->mutex);
                addresses = lookup_->addresses;
            }
            // A name may have addresses of both families and a route for only one.
            for (const sockaddr_storage& address : addresses) {
                const ReachabilityFlags candidate = socket.flagsFor(address);
                // Keeps the first address's flags unless a later one is reachable. Example: for
                // [v6 unreachable, v4 reachable], flags first take v6's, then v4's, and the loop
                // stops.
                if (&address == &addresses.front() || candidate.reachable) flags = candidate;
                if (candidate.reachable) break;
            }
            break;
        }
    }
    const std::string line = flagStatusLine(flags, caller);
    logLine(std::string_view(line).substr(0, line.size() - 1));  // the log ends lines itself
    return flags;
}

ReachabilityFlags Reachability::currentFlags() {
    try {
        // Each status query starts a new lookup if the last one failed or none has run; while one
        // is Pending, the evaluation sees no addresses.
        if (lookup_) lookUpHost();
        // reachabilityRef_ is the caller thread's socket; the worker queries through its own
        // socket, so the two threads share none.
        return evaluate(reachabilityRef_, "currentReachabilityStatus");
    } catch (const std::system_error& e) {
        logf("Reachability: %s", e.what());
        // On failure the result is all-false flags, which read as NotReachable.
        return {};
    }
}

NetworkStatus Reachability::currentReachabilityStatus() { return statusForFlags(currentFlags(), localWiFiRef_); }

bool Reachability::connectionRequired() { return currentFlags().connectionRequired; }

bool Reachability::isAvibleNetwork() { return currentReachabilityStatus() != NotReachable; }

bool Reachability::startNotifier() {
    // A joinable worker means the notifier is already running, so a second call starts nothing.
    if (worker_.joinable()) return true;
    try {
        // Subscribed before the first look, so no change between the two goes unseen.
        NetlinkSocket changes = NetlinkSocket::watch();
        NetlinkSocket questions = NetlinkSocket::query();
        const ReachabilityFlags first = evaluate(questions, "startNotifier");
        // After the first look: the host's addresses arriving are then a change to announce.
        if (lookup_) lookUpHost();
        // Each start gets a fresh flag, so tasks queued by an earlier notifier keep their own
        // flag, which is already false.
        delivering_ = std::make_shared<bool>(true);
        // The worker takes both sockets by move and the first flags as its baseline; RunLoop::main
        // is resolved here, on the calling thread.
        worker_ = std::thread(&Reachability::watch, this, std::move(changes), std::move(questions), first,
                              std::ref(RunLoop::main()), delivering_);
        return true;
    } catch (const std::system_error& e) {
        logf("Reachability: no notifier: %s", e.what());
        // Also clears the flag when the thread constructor itself throws after the flag was made.
        delivering_.reset();
        return false;
    }
}

void Reachability::stopNotifier() {
    // Set to false before letting go, so tasks already posted with this flag post nothing when the
    // main loop runs them.
    if (delivering_) *delivering_ = false;
    delivering_.reset();
    if (!worker_.joinable()) return;
    // Wakes the worker's poll; seeing fds[0] ready, the worker returns.
    signal(stop_.get());
    worker_.join();
    // Clears the stop count so that a later startNotifier's worker does not stop at once.
    reset(stop_.get());
}

void Reachability::watch(NetlinkSocket changes, NetlinkSocket questions, ReachabilityFlags last, RunLoop& loop,
                         std::shared_ptr<bool> delivering) {
    // poll skips negative descriptors, so a monitor without a Lookup polls only stop and changes.
    const int finished = lookup_ ? lookup_->finished.get() : -1;  // poll passes over -1
    std::array<pollfd, 3> fds{{{stop_.get(), POLLIN, 0}, {changes.fd(), POLLIN, 0}, {finished, POLLIN, 0}}};
    try {
        for (;;) {
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                throw std::system_error(errno, std::generic_category(), "poll");
            }
            // Stop wins over any change reported in the same wakeup.
            if (fds[0].revents) return;
            bool look = false;
            // A change counts only when drain returns true; only then is a failed or unstarted
            // host lookup retried.
            if (fds[1].revents && changes.drain()) {
                look = true;
                // A network that has just come up may now answer the lookup that failed.
                if (lookup_) lookUpHost();
            }
            if (fds[2].revents) {
                // The counter is cleared before the evaluation, so a lookup that ends afterwards
                // signals again and wakes the next poll.
                reset(finished);
                look = true;
            }
            if (!look) continue;
            const ReachabilityFlags flags = evaluate(questions, "notifier");
            // Compared through the defaulted operator==, so an evaluation identical to the last
            // one posts nothing.
            if (flags == last) continue;
            last = flags;
            // The task keeps its own copy of the shared flag and reads it on the main thread.
            loop.post([delivering] {
                if (*delivering) NotificationCenter::defaultCenter().post(kNetworkReachabilityChangedNotification);
            });
        }
    } catch (const std::system_error& e) {
        // Any std::system_error ends the loop. The thread then stays joinable until stopNotifier
        // joins it.
        logf("Reachability: the notifier stops: %s", e.what());
    }
}

}  // namespace zv::platform
