#pragma once

#include <string_view>

#include "platform/HandlerList.h"

namespace zv::platform {

// Key-value observation: a setter calls notify(key) on every set, also when the value
// does not change, and every observer registered for that key is told.
class Observable {
public:
    using Handler = std::function<void(std::string_view key)>;

    [[nodiscard]] Subscription observe(std::string_view key, Handler handler) {
        return observers_.add(std::string(key), std::move(handler));
    }
    std::size_t observerCount(std::string_view key) const { return observers_.count(key); }

protected:
    Observable() = default;
    ~Observable() = default;
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    void notify(std::string_view key) { observers_.call(key, key); }

    template <class T, class U>
    void setAndNotify(T& field, U&& value, std::string_view key) {
        field = std::forward<U>(value);
        notify(key);
    }

private:
    HandlerList<std::string_view> observers_;
};

}  // namespace zv::platform
