#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace zv::testing {

// Sets (or, given nothing, clears) an environment variable for its lifetime and restores
// it afterwards. TZ changes are applied at once, so calendar code sees the zone.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        set(value ? std::optional<std::string>(value) : std::nullopt);
    }
    ~ScopedEnv() { set(previous_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
        tzset();
    }
    const char* name_;
    std::optional<std::string> previous_;
};

}  // namespace zv::testing
