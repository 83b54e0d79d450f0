#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace zv::service {

// Answers that are the same for every member who asks, each kept until the store changes.
// Keys may come from what clients send (the address they reached us by), so the cache holds
// only a few and starts afresh when full.
class AnswerCache {
public:
    static constexpr std::size_t kCapacity = 8;

    // The answer kept under `key`, when the store still is as it was when it was built.
    // `committedChanges`: the store's count now (Database::committedChanges).
    std::optional<std::string> find(const std::string& key, std::uint64_t committedChanges) const;
    // Keeps an answer built from the store as it was at `committedChanges`, read before the
    // answer's queries ran.
    void keep(const std::string& key, std::uint64_t committedChanges, std::string answer);

private:
    struct Entry {
        std::uint64_t committedChanges;
        std::string answer;
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace zv::service
