/*
 * Keeps pictures in a list ordered by use, with a map from URL to list node. Find and erase are
 * map lookups, and the least recently used picture is always the list's tail. bytes_ tracks the
 * pixel bytes currently held, and insert evicts from the tail before adding at the front.
 */
#include "webclient/PictureCache.h"

namespace zv::webclient {

std::shared_ptr<const Picture> PictureCache::find(std::string_view url) {
    const auto found = index_.find(url);
    if (found == index_.end()) return nullptr;
    // splice moves the node without copying it, so the iterator stored in index_ stays valid.
    order_.splice(order_.begin(), order_, found->second);
    return found->second->second;
}

void PictureCache::insert(std::string url, std::shared_ptr<const Picture> picture) {
    erase(url);
    if (!picture || picture->byteSize() > bound_) return;
    // This cannot underflow because the size was already checked against bound_. For example, with
    // a bound of 100, 80 held and 30 new, eviction runs until at most 70 remain.
    evictDownTo(bound_ - picture->byteSize());
    bytes_ += picture->byteSize();
    order_.emplace_front(std::move(url), std::move(picture));
    // The key is copied from the list node. List nodes never move, so the stored iterator outlives
    // every later splice.
    index_.emplace(order_.front().first, order_.begin());
}

void PictureCache::erase(std::string_view url) {
    const auto found = index_.find(url);
    if (found != index_.end()) remove(found->second);
}

void PictureCache::clear() {
    index_.clear();
    order_.clear();
    bytes_ = 0;
}

void PictureCache::setBound(std::size_t boundBytes) {
    bound_ = boundBytes;
    evictDownTo(bound_);
}

void PictureCache::remove(Order::iterator entry) {
    bytes_ -= entry->second->byteSize();
    index_.erase(entry->first);
    order_.erase(entry);
}

void PictureCache::evictDownTo(std::size_t bytes) {
    while (bytes_ > bytes) remove(std::prev(order_.end()));
}

}  // namespace zv::webclient
