#pragma once

#include <string>
#include <string_view>

namespace zv::webclient {

// Base64 of bytes for the web client, the same encoding as the store's helper: standard
// alphabet, "=" padding, no line breaks.
class GTMBase64 {
public:
    static std::string encodeData(std::string_view bytes);
};

}  // namespace zv::webclient
