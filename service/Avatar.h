#pragma once

#include <cstdint>
#include <string>

namespace zv::service {

// Every member's picture until they have one of their own: a coloured disc carrying a
// mirrored pattern of squares, both drawn from the member id, so that members tell each other
// apart in lists without anyone uploading a photo.
class Avatar {
public:
    static constexpr std::uint32_t kSize = 96;  // pixels, square

    // The PNG bytes of the member's picture; the same id always draws the same picture.
    static std::string png(std::int64_t memberId);
};

}  // namespace zv::service
