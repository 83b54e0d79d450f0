/*
 * Reads a whole regular file into a string, and replaces a file whole by writing a uniquely named
 * sibling and renaming it over the destination. A failure at any step returns nothing or false.
 */
#include "platform/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zv::platform {
namespace {

// Loops because write may take fewer bytes than asked. EINTR retries; a zero or negative count
// fails the whole write.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::optional<std::string> PrivateFile::read(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting when a FIFO sits at the path; the fstat check then
    // rejects it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::string contents;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[16384];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A count of 0 is end of file and counts as success; a negative count fails the read.
            ok = n == 0;
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return contents;
}

bool PrivateFile::write(const std::string& destination, std::string_view contents) {
    std::string temporary = destination + ".XXXXXX";
    // mkostemp replaces the six X's with a unique suffix and creates the file exclusively, with
    // owner-only permissions.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // fsync comes before rename, so the new name only points at data already on disk.
    const bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(temporary.c_str(), destination.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace zv::platform
