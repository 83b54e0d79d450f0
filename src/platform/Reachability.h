#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/FileDescriptor.h"
#include "platform/NetlinkSocket.h"
#include "platform/ReachabilityFlags.h"

namespace zv::platform {

class RunLoop;

// Watches whether a host, an address, the internet or the local link network can be
// reached, from the routes the kernel holds; nothing is sent over the network.
//
// A host name is looked up on a thread of its own, never on the caller's, from the first
// status query or startNotifier on: until the answer is in, the host counts as not
// reachable, and the notifier announces its arrival. A failed lookup is tried again at the
// next query or network change, so a monitor made while offline finds its host once the
// network is back.
//
// startNotifier watches the kernel's link, address and route changes on a worker thread
// and posts kNetworkReachabilityChangedNotification on the main run loop whenever the
// flags change. All other calls belong to the thread that made the monitor.
class Reachability {
public:
    // Nothing for an empty name or where the kernel has no rtnetlink.
    static std::unique_ptr<Reachability> reachabilityWithHostName(std::string host);
    // The zero address stands for the default route.
    static std::unique_ptr<Reachability> reachabilityWithAddress(const sockaddr_in& address);
    static std::unique_ptr<Reachability> reachabilityForInternetConnection();
    // The link-local network 169.254.0.0: Wi-Fi only when it is reached directly.
    static std::unique_ptr<Reachability> reachabilityForLocalWiFi();

    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    bool startNotifier();
    // Stops and joins the worker; no notification of this monitor is posted after it.
    void stopNotifier();

    NetworkStatus currentReachabilityStatus();
    bool connectionRequired();
    bool isAvibleNetwork();

    ReachabilityFlags currentFlags();
    bool localWiFiRef() const { return localWiFiRef_; }

    enum class Kind { HostName, Address, DefaultRoute };

private:
    struct Lookup;
    // Keeps construction to the factories while letting std::make_unique call it.
    struct Private {};

public:
    Reachability(Private, Kind kind, std::string host, const sockaddr_storage& address, bool localWiFi);

private:
    static std::unique_ptr<Reachability> make(Kind kind, std::string host, const sockaddr_storage& address,
                                              bool localWiFi);

    void lookUpHost();
    ReachabilityFlags evaluate(NetlinkSocket& socket, std::string_view caller) const;
    void watch(NetlinkSocket changes, NetlinkSocket questions, ReachabilityFlags last, RunLoop& loop,
               std::shared_ptr<bool> delivering);

    const Kind kind_;
    const std::string host_;
    const sockaddr_storage address_;
    const bool localWiFiRef_;
    NetlinkSocket reachabilityRef_;
    std::shared_ptr<Lookup> lookup_;
    FileDescriptor stop_;
    std::thread worker_;
    // Read and cleared on the main thread only, so a notification already on its way to
    // the main loop when the notifier stops is dropped there.
    std::shared_ptr<bool> delivering_;
};

}  // namespace zv::platform
