#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zv::platform {

// Whole-file reads and writes for the user's own small files.
class PrivateFile {
public:
    // The contents of a regular file; nothing when it is missing, unreadable or not a
    // regular file (a directory or a device in its place reads as missing).
    static std::optional<std::string> read(const std::string& path);
    // Writes beside the destination and renames into place, so that a failed write (a full
    // disk, say) never leaves a truncated file behind. The file is created 0600.
    static bool write(const std::string& path, std::string_view contents);
};

}  // namespace zv::platform
