#pragma once

#include <string>

#include "platform/FileDescriptor.h"

namespace zv::service {

// The service's data directory, created when missing and held by one process for as long as
// this object lives: a second service on the same data would serve answers its peer's writes
// have made stale.
class DataDirectory {
public:
    static constexpr const char* kLockName = "zelvan-service.lock";

    // Throws std::runtime_error with a sentence for the user.
    explicit DataDirectory(std::string path);

    const std::string& path() const { return path_; }

private:
    std::string path_;
    platform::FileDescriptor lock_;
};

}  // namespace zv::service
