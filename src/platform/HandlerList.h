#pragma once

#include <functional>
#include <list>
#include <string>
#include <string_view>

#include "platform/Subscription.h"

namespace zv::platform {

// Handlers registered under a key and called by key. Handlers may register or cancel
// handlers (their own included) while being called: entries are only marked while a
// call is in progress and swept afterwards, and calling allocates nothing.
template <class... Args>
class HandlerList {
public:
    using Handler = std::function<void(Args...)>;

    HandlerList() : registry_(std::make_shared<Registry>()) {}
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    [[nodiscard]] Subscription add(std::string key, Handler handler) {
        const std::uint64_t id = registry_->nextId++;
        registry_->entries.push_back(Entry{id, std::move(key), std::move(handler), true});
        return Subscription(registry_, id, &HandlerList::cancelEntry);
    }

    void call(std::string_view key, Args... args) {
        Registry& r = *registry_;
        auto keepAlive = registry_;
        ++r.depth;
        // Handlers added during this call are not called by it.
        const std::size_t n = r.entries.size();
        auto it = r.entries.begin();
        for (std::size_t i = 0; i < n; ++i, ++it) {
            if (it->active && it->key == key) it->handler(args...);
        }
        --r.depth;
        sweep(r);
    }

    std::size_t count(std::string_view key) const {
        std::size_t n = 0;
        for (const Entry& e : registry_->entries) n += (e.active && e.key == key) ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        std::uint64_t id;
        std::string key;
        Handler handler;
        bool active;
    };
    struct Registry {
        std::list<Entry> entries;
        std::uint64_t nextId = 1;
        int depth = 0;
        bool dirty = false;
    };

    static void sweep(Registry& r) {
        if (r.depth == 0 && r.dirty) {
            r.entries.remove_if([](const Entry& e) { return !e.active; });
            r.dirty = false;
        }
    }

    static void cancelEntry(void* registry, std::uint64_t id) {
        auto& r = *static_cast<Registry*>(registry);
        for (Entry& e : r.entries) {
            if (e.id == id) {
                e.active = false;
                r.dirty = true;
            }
        }
        sweep(r);
    }

    std::shared_ptr<Registry> registry_;
};

}  // namespace zv::platform
