/*
 * Creates the data directory when missing and takes an exclusive, non-blocking flock on a lock
 * file inside it; the DataDirectory keeps the descriptor, so the lock lasts as long as the object,
 * and every failure becomes a runtime_error worded for the user.
 */
#include "DataDirectory.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/Paths.h"

namespace zv::service {
namespace {

platform::FileDescriptor lockedIn(const std::string& directory) {
    if (!platform::Paths::createDirectories(directory)) {
        throw std::runtime_error("the data directory " + directory + " cannot be created");
    }
    const std::string path = directory + "/" + DataDirectory::kLockName;
    // O_CLOEXEC keeps the descriptor, and with it the lock, out of programs this process executes.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("the data directory " + directory + " cannot be used: " + std::strerror(errno));
    auto lock = platform::FileDescriptor::check(fd, "open");
    // The kernel lets go of the lock when the process ends, however it ends.
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK means another process already holds the lock.
        if (errno == EWOULDBLOCK) throw std::runtime_error("another zelvan-service uses the data directory " + directory);
        throw std::runtime_error("the data directory " + directory + " cannot be locked: " + std::strerror(errno));
    }
    return lock;
}

}  // namespace

// path_ is declared before lock_, so it is already set when lockedIn reads it.
DataDirectory::DataDirectory(std::string path) : path_(std::move(path)), lock_(lockedIn(path_)) {}

}  // namespace zv::service
