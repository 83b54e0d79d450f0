/*
 * Picks one accelerometer device at construction and reads its calibration there: each axis's
 * scale, and its offset when present, are read once and kept in axes_. After that, next() rereads
 * only the three raw files. All sysfs reading goes through readNumber, so an unreadable or
 * malformed value becomes a std::runtime_error; the constructor lets it escape, while next() turns
 * it into the lasting failure_.
 */
#include "platform/IioAccelerometer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/Sampling.h"

namespace zv::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDevicePrefix = "iio:device";
constexpr std::array<char, 3> kAxisNames = {'x', 'y', 'z'};

std::runtime_error readError(const fs::path& file, int error) {
    return std::runtime_error("cannot read " + file.string() + ": " + std::generic_category().message(error));
}

// Reads one sysfs attribute as a number. Attributes are a few bytes long and must be read
// in a single read() to see a consistent value.
double readNumber(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw readError(file, errno);
    std::array<char, 64> buffer;
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    // errno is saved before close(), because close() may overwrite it and the message must name
    // the read's own error.
    const int readErrno = errno;
    ::close(fd);
    if (n < 0) throw readError(file, readErrno);

    // Sysfs values end in a line feed, which is dropped along with trailing spaces, so
    // "0.000598\n" parses as 0.000598. from_chars must consume every remaining byte, so an empty
    // read, a unit suffix or "nan" all throw.
    std::string_view text(buffer.data(), static_cast<std::size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        throw std::runtime_error(file.string() + " does not hold a number ('" + std::string(text) + "')");
    }
    return value;
}

bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The per-axis attribute if the device has one, else the shared one, else nothing.
std::optional<fs::path> attribute(const fs::path& device, char axis, std::string_view what) {
    // For axis 'x' and "scale" this tries in_accel_x_scale first, then in_accel_scale.
    const fs::path own = device / ("in_accel_" + std::string(1, axis) + "_" + std::string(what));
    if (isFile(own)) return own;
    const fs::path shared = device / ("in_accel_" + std::string(what));
    if (isFile(shared)) return shared;
    return std::nullopt;
}

// Device directories in kernel numbering order, so "iio:device2" comes before "iio:device10".
std::vector<fs::path> deviceDirectories(const fs::path& root) {
    std::vector<std::pair<long, fs::path>> found;
    std::error_code ec;
    // A missing or unreadable root, or an error part-way through, ends the scan with what was
    // found so far; if nothing was found, the constructor throws.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kDevicePrefix)) continue;
        long number = 0;
        const char* digits = name.data() + kDevicePrefix.size();
        // Only the prefix followed by digits and nothing else is kept, so "iio:device" alone, or a
        // name with text after the number, is skipped.
        const auto [last, error] = std::from_chars(digits, name.data() + name.size(), number);
        if (error != std::errc{} || last != name.data() + name.size()) continue;
        found.emplace_back(number, it->path());
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> devices;
    for (auto& [number, path] : found) devices.push_back(std::move(path));
    return devices;
}

}  // namespace

IioAccelerometer::IioAccelerometer(const fs::path& root) {
    for (const fs::path& device : deviceDirectories(root)) {
        std::array<std::optional<fs::path>, 3> scales;
        bool usable = true;
        // The raw paths are written into axes_ even when the device proves unusable; the next
        // candidate overwrites them. A device is usable only with all three raw files and all
        // three scales.
        for (std::size_t i = 0; i < axes_.size(); ++i) {
            axes_[i].raw = device / ("in_accel_" + std::string(1, kAxisNames[i]) + "_raw");
            scales[i] = attribute(device, kAxisNames[i], "scale");
            usable = usable && isFile(axes_[i].raw) && scales[i];
        }
        if (!usable) continue;
        for (std::size_t i = 0; i < axes_.size(); ++i) {
            axes_[i].scale = readNumber(*scales[i]);
            // A device that has the files but a zero or negative scale ends the search with an
            // error instead of falling through to the next device.
            if (axes_[i].scale <= 0.0) {
                throw std::runtime_error(scales[i]->string() + " is not a positive scale");
            }
            const auto offset = attribute(device, kAxisNames[i], "offset");
            axes_[i].offset = offset ? readNumber(*offset) : 0.0;
        }
        device_ = device;
        return;
    }
    throw std::runtime_error("no IIO accelerometer under " + root.string());
}

std::optional<Acceleration> IioAccelerometer::next() {
    // Once a read has failed, every later call returns nothing without touching sysfs.
    if (failure_) return std::nullopt;
    std::array<double, 3> g{};
    try {
        for (std::size_t i = 0; i < axes_.size(); ++i) {
            // Example: raw 1000, offset 0 and scale 0.01 give 10 m/s², which the division by
            // kStandardGravity turns into g.
            g[i] = (readNumber(axes_[i].raw) + axes_[i].offset) * axes_[i].scale / kStandardGravity;
        }
    } catch (const std::runtime_error& error) {
        // A failure on any axis discards the values already read for this sample.
        failure_ = error.what();
        return std::nullopt;
    }
    return Acceleration{g[0], g[1], g[2]};
}

}  // namespace zv::platform
