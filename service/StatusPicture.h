#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zv::service {

// The picture attached to a status, served at "/media/status/<id>.<ext>" with its thumbnail at
// "/media/status/<id>_t.<ext>", as clients derive one address from the other. Members cannot
// upload pictures yet: the pictures are drawn from the status id, a landscape in colours of
// its own, as PNG or GIF.
class StatusPicture {
public:
    static constexpr std::uint32_t kWidth = 480, kHeight = 320;
    static constexpr std::uint32_t kThumbnailWidth = 120, kThumbnailHeight = 80;

    static std::string thumbnailPath(std::int64_t statusId, const std::string& ext);
    static std::string fullPath(std::int64_t statusId, const std::string& ext);

    // The picture a path names, with its content type; nothing for any other path.
    struct File {
        std::string contentType;
        std::string body;
    };
    static std::optional<File> find(const std::string& path);
};

}  // namespace zv::service
