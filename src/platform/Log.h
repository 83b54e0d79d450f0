#pragma once

#include <functional>
#include <string_view>

namespace zv::platform {

// The diagnostic log. Lines go to standard error unless a sink is installed.
using LogSink = std::function<void(std::string_view line)>;

void logLine(std::string_view line);
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs a sink for its lifetime and restores the previous one afterwards.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink sink);
    ~ScopedLogSink();
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink previous_;
};

}  // namespace zv::platform
