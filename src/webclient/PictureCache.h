#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "webclient/Picture.h"

namespace zv::webclient {

// Decoded pictures by URL, within a bound on their pixel bytes: the least recently used go
// first when a new one needs the room. A picture larger than the whole bound is not kept.
// Callers hold what they found as long as they like; eviction only drops the cache's share.
class PictureCache {
public:
    static constexpr std::size_t kDefaultBound = 32u << 20;

    explicit PictureCache(std::size_t boundBytes = kDefaultBound) : bound_(boundBytes) {}

    // Nothing when the URL is not cached; a hit counts as a use.
    std::shared_ptr<const Picture> find(std::string_view url);
    // Replaces what the URL held; nothing (or a picture over the bound) just removes it.
    void insert(std::string url, std::shared_ptr<const Picture> picture);
    void erase(std::string_view url);
    void clear();

    std::size_t size() const { return index_.size(); }
    std::size_t bytes() const { return bytes_; }
    std::size_t bound() const { return bound_; }
    // A lower bound evicts at once.
    void setBound(std::size_t boundBytes);

private:
    using Entry = std::pair<std::string, std::shared_ptr<const Picture>>;
    using Order = std::list<Entry>;  // most recently used first

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    void remove(Order::iterator entry);
    void evictDownTo(std::size_t bytes);

    std::size_t bound_;
    std::size_t bytes_ = 0;
    Order order_;
    std::unordered_map<std::string, Order::iterator, Hash, std::equal_to<>> index_;
};

}  // namespace zv::webclient
