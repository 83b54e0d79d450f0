#pragma once

#include <string>
#include <string_view>

namespace zv::webclient {

// Where the web service is: scheme, host and port, without a trailing slash. One setting
// for the requests, the pictures, the version file and the reachability monitor; kept in
// the user defaults, with the local service as the default.
class ServiceAddress {
public:
    static constexpr const char* kDefault = "http://127.0.0.1:8080";
    static constexpr const char* kUserDefaultsKey = "ZVServiceBaseURL";

    static std::string baseAddress();
    // Whether the text is an http or https address with a host (trailing slashes aside).
    static bool isWellFormed(std::string_view address);
    // False when the text is not well formed, or was not saved.
    static bool setBaseAddress(std::string address);
    // The host name alone ("127.0.0.1"), for the reachability monitor.
    static std::string hostName();
};

}  // namespace zv::webclient
