#pragma once

#include <string>

namespace zv::webclient {

// Where the web service is: scheme, host and port, without a trailing slash. One setting
// for the requests, the pictures, the version file and the reachability monitor; kept in
// the user defaults, with the local service as the default.
class ServiceAddress {
public:
    static constexpr const char* kDefault = "http://127.0.0.1:8080";
    static constexpr const char* kUserDefaultsKey = "ZVServiceBaseURL";

    static std::string baseAddress();
    // False when the text is not an http or https address with a host, or was not saved.
    static bool setBaseAddress(std::string address);
    // The host name alone ("127.0.0.1"), for the reachability monitor.
    static std::string hostName();
};

}  // namespace zv::webclient
