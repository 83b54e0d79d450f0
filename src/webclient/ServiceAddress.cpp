#include "webclient/ServiceAddress.h"

#include "platform/UserDefaults.h"

namespace zv::webclient {
namespace {

std::string_view withoutTrailingSlashes(std::string_view address) {
    while (!address.empty() && address.back() == '/') address.remove_suffix(1);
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
    return std::string(withoutTrailingSlashes(stored ? *stored : kDefault));
}

bool ServiceAddress::isWellFormed(std::string_view address) {
    const std::string_view rest = authorityAndPath(withoutTrailingSlashes(address));
    return !rest.empty() && rest.front() != '/' && rest.find_first_of(" ?#") == std::string_view::npos;
}

bool ServiceAddress::setBaseAddress(std::string address) {
    if (!isWellFormed(address)) return false;
    return platform::UserDefaults::standardUserDefaults().setObject(std::string(withoutTrailingSlashes(address)),
                                                                    kUserDefaultsKey);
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
