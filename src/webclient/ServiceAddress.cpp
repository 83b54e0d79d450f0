#include "webclient/ServiceAddress.h"

#include "platform/UserDefaults.h"

namespace zv::webclient {
namespace {

std::string withoutTrailingSlashes(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

// The part after "scheme://", or nothing when the address has no http(s) scheme.
std::string_view authorityAndPath(std::string_view address) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (address.substr(0, scheme.size()) == scheme) return address.substr(scheme.size());
    }
    return {};
}

}  // namespace

std::string ServiceAddress::baseAddress() {
    auto stored = platform::UserDefaults::standardUserDefaults().stringForKey(kUserDefaultsKey);
    return withoutTrailingSlashes(stored ? *stored : kDefault);
}

bool ServiceAddress::setBaseAddress(std::string address) {
    address = withoutTrailingSlashes(std::move(address));
    const std::string_view rest = authorityAndPath(address);
    if (rest.empty() || rest.front() == '/' || rest.find_first_of(" ?#") != std::string_view::npos) return false;
    return platform::UserDefaults::standardUserDefaults().setObject(address, kUserDefaultsKey);
}

std::string ServiceAddress::hostName() {
    const std::string address = baseAddress();
    std::string_view rest = authorityAndPath(address);
    rest = rest.substr(0, rest.find('/'));
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(1, rest.find(']') - 1));
    return std::string(rest.substr(0, rest.find(':')));
}

}  // namespace zv::webclient
