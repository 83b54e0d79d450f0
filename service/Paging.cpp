#include "Paging.h"

#include <algorithm>
#include <charconv>

namespace zv::service {
namespace {

// Pages this far out are empty for any table this service can hold, and their offsets
// stay far from overflowing.
constexpr std::int64_t kLastPage = 1'000'000'000'000'000;

std::int64_t pageNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return 1;
    std::int64_t number = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc::result_out_of_range) {
        return kLastPage;
    }
    return std::clamp<std::int64_t>(number, 1, kLastPage);
}

}  // namespace

void Page::bind(std::vector<SqlValue>& parameters) const {
    parameters.emplace_back(limit);
    parameters.emplace_back(offset);
}

Page requestedPage(const OperationContext& c, const std::string& key) {
    const std::int64_t number = pageNumber(c.optional(key).value_or(""));
    return Page{Page::kSize, (number - 1) * Page::kSize};
}

Page requestedPageOrAll(const OperationContext& c, const std::string& key, std::int64_t cap) {
    if (!c.optional(key)) return Page{cap, 0};
    return requestedPage(c, key);
}

}  // namespace zv::service
