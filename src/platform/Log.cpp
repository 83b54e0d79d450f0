/*
 * Sends diagnostic lines to an installed sink or, when none is set, to standard error. One
 * process-wide mutex covers both the writing and the swapping of sinks, so lines from different
 * threads never interleave. logf formats into a string and passes it to logLine.
 */
#include "platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace zv::platform {
namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

}  // namespace

void logLine(std::string_view line) {
    std::lock_guard lock(logMutex());
    if (currentSink()) {
        currentSink()(line);
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

void logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // A first pass on a copy of the arguments measures the text, because a va_list is spent once
    // used. The second pass writes size + 1 bytes so that the terminating null fits.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    logLine(text);
}

ScopedLogSink::ScopedLogSink(LogSink sink) {
    std::lock_guard lock(logMutex());
    previous_ = std::move(currentSink());
    currentSink() = std::move(sink);
}

ScopedLogSink::~ScopedLogSink() {
    std::lock_guard lock(logMutex());
    currentSink() = std::move(previous_);
}

}  // namespace zv::platform
