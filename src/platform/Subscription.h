#pragma once

#include <cstdint>
#include <memory>

namespace zv::platform {

// Handle to a registered handler; ending its life unregisters the handler. It stays
// safe when the thing it was registered with has gone first.
class Subscription {
public:
    using CancelFn = void (*)(void* registry, std::uint64_t id);

    Subscription() = default;
    Subscription(std::weak_ptr<void> registry, std::uint64_t id, CancelFn cancel)
        : registry_(std::move(registry)), id_(id), cancel_(cancel) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            registry_ = std::move(other.registry_);
            id_ = other.id_;
            cancel_ = other.cancel_;
            other.cancel_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        if (cancel_) {
            if (auto registry = registry_.lock()) cancel_(registry.get(), id_);
        }
        cancel_ = nullptr;
        registry_.reset();
    }
    explicit operator bool() const { return cancel_ != nullptr; }

private:
    std::weak_ptr<void> registry_;
    std::uint64_t id_ = 0;
    CancelFn cancel_ = nullptr;
};

}  // namespace zv::platform
