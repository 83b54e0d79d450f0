#include "AnswerCache.h"

namespace zv::service {

// Keeps per-key answers under a mutex, each valid only while the store's change count equals the
// count recorded for it. A lookup hits only on an exact count match, so any commit makes every
// entry stale without touching it.
std::optional<std::string> AnswerCache::find(const std::string& key, std::uint64_t committedChanges) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end() || found->second.committedChanges != committedChanges) return std::nullopt;
    return found->second.answer;
}

void AnswerCache::keep(const std::string& key, std::uint64_t committedChanges, std::string answer) {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found != entries_.end()) {
        // A slower request may finish after one that saw a newer store.
        if (found->second.committedChanges <= committedChanges) found->second = {committedChanges, std::move(answer)};
        return;
    }
    // Adding a ninth key drops all eight entries rather than picking one to evict; replacing an
    // existing key never clears.
    if (entries_.size() >= kCapacity) entries_.clear();
    entries_.emplace(key, Entry{committedChanges, std::move(answer)});
}

}  // namespace zv::service
