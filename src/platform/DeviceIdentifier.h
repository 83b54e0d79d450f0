#pragma once

#include <string>

namespace zv::platform {

// A stable identifier of this installation: a random UUID made on first use and kept in
// the user defaults, so it says nothing about the machine and survives restarts.
class DeviceIdentifier {
public:
    static std::string uniqueIdentifier();
};

}  // namespace zv::platform
