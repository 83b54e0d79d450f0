// Arbitrary bytes as a downloaded picture: either nothing, or a picture within the size
// limit whose every pixel byte is there to read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "webclient/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zv::webclient::Picture;
    const auto picture = Picture::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!picture) return 0;
    if (picture->width() <= 0 || picture->height() <= 0 || picture->width() > Picture::kMaxSide ||
        picture->height() > Picture::kMaxSide ||
        picture->byteSize() != static_cast<std::size_t>(picture->width()) * picture->height() * 4) {
        std::abort();
    }
    // Reading every byte lets AddressSanitizer catch a buffer shorter than it claims.
    volatile std::uint8_t last = 0;
    for (const std::uint8_t byte : picture->pixels()) last = byte;
    (void)last;
    return 0;
}
