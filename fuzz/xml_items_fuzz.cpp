#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "webclient/XMLItemParse.h"

using zv::webclient::XMLItemParse;

// The first byte picks the element that items are cut at, the rest is the response. Every
// body ends in a delivery (run is never cancelled here) of a list without empty
// dictionaries: items and the rsp attributes are appended only when they hold something.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kCuts[] = {"status", "comment", "msg",    "rsp",
                                        "user",   "Rep",     "people", "version_check"};
    if (size == 0) return 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    XMLItemParse parse(kCuts[data[0] % 8]);
    if (!parse.run(body)) std::abort();
    for (const auto& item : parse.stack()) {
        if (item.empty()) std::abort();
        for (const auto& [key, value] : item) {
            if (key.empty()) std::abort();
        }
    }
    return 0;
}
