#include "data/PlistReadWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/Log.h"
#include "platform/Paths.h"

namespace zv::data {
namespace {

bool isBareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Only a regular file is read: a directory or a device in its place reads as missing.
std::optional<std::string> readWhole(const std::string& path) {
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
            ok = n == 0;
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return contents;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes beside the destination and renames into place, so that a failed copy (a full
// disk, say) never leaves a truncated file that would pass for the seeded one on every
// later start. The temporary file is created 0600.
bool writePrivateFile(const std::string& destination, std::string_view contents) {
    std::string temporary = destination + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && ::rename(temporary.c_str(), destination.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace

std::optional<std::string> PlistReadWrite::fileFullPath(std::string_view name) {
    if (!isBareName(name)) return std::nullopt;
    const std::optional<std::string> directory = platform::Paths::documentsDirectory();
    if (!directory) return std::nullopt;
    return *directory + "/" + std::string(name);
}

bool PlistReadWrite::hasFile(std::string_view name) {
    const std::optional<std::string> path = fileFullPath(name);
    return path && platform::Paths::exists(*path);
}

bool PlistReadWrite::createFile(std::string_view name) {
    const std::optional<std::string> destination = fileFullPath(name);
    if (!destination || platform::Paths::exists(*destination)) return false;
    const std::optional<std::string> contents = readWhole(platform::Paths::resourceDirectory() + "/" + std::string(name));
    if (!contents) return false;
    return writePrivateFile(*destination, *contents);
}

void PlistReadWrite::GenerationFile(std::string_view name) {
    if (!hasFile(name)) createFile(name);
}

std::optional<PropertyList> PlistReadWrite::readFromFile(std::string_view name, std::string_view keyPath) {
    if (!hasFile(name)) {
        platform::logLine("file will read are not exists");
        return std::nullopt;
    }
    const std::string path = *fileFullPath(name);
    const std::optional<std::string> contents = readWhole(path);
    if (!contents) {
        platform::logf("cannot read %s", path.c_str());
        return std::nullopt;
    }
    std::string reason;
    std::optional<PropertyList> root = PropertyList::fromXml(*contents, &reason);
    if (root && !root->as<PropertyList::Dictionary>()) reason = "the root is not a dictionary";
    if (!root || !root->as<PropertyList::Dictionary>()) {
        platform::logf("%s is not a settings file: %s", path.c_str(), reason.c_str());
        return std::nullopt;
    }
    if (keyPath == "ALL_DIC") {
        platform::logf("plist Dic = %s", root->description().c_str());
        return root;
    }
    const PropertyList* value = root->find(keyPath);
    if (!value) return std::nullopt;
    return *value;
}

}  // namespace zv::data
