#pragma once

#include <QtGlobal>

#include <optional>

namespace zv::app {

// Keeps the session's screen saver from starting while the app is in front, through
// org.freedesktop.ScreenSaver on the session bus. Without a session bus, or a screen saver
// on it, it does nothing.
class IdleInhibitor {
public:
    IdleInhibitor() = default;
    ~IdleInhibitor();
    IdleInhibitor(const IdleInhibitor&) = delete;
    IdleInhibitor& operator=(const IdleInhibitor&) = delete;

    // True when the screen saver has taken the request.
    bool inhibit();
    void uninhibit();
    bool isInhibiting() const { return cookie_.has_value(); }

private:
    std::optional<quint32> cookie_;
};

}  // namespace zv::app
