#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zv::webclient {

// A decoded picture: RGBA, 8 bits a channel, rows top to bottom without padding.
class Picture {
public:
    // Larger sides are refused before anything is allocated: a header is a few bytes,
    // and one that claims a gigapixel must not cost gigabytes.
    static constexpr int kMaxSide = 4096;

    // PNG, JPEG, GIF (its first frame) or BMP; nothing for other bytes, for pictures cut
    // short and for pictures larger than kMaxSide either way.
    static std::shared_ptr<const Picture> decode(std::string_view bytes);

    // Pixels must hold width * height * 4 bytes.
    Picture(int width, int height, std::vector<std::uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::size_t byteSize() const { return pixels_.size(); }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace zv::webclient
