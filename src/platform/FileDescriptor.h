#pragma once

#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace zv::platform {

// Owns a file descriptor and closes it once.
class FileDescriptor {
public:
    // Takes what a system call returned: a descriptor, or -1 with errno saying why.
    static FileDescriptor check(int fd, const char* what) {
        if (fd < 0) throw std::system_error(errno, std::generic_category(), what);
        return FileDescriptor(fd);
    }

    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }

    int get() const { return fd_; }

private:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace zv::platform
