#pragma once

#include <QString>

namespace zv::app {

// What a music player tells the panel; called on the main thread.
class MusicPlayerDelegate {
public:
    virtual ~MusicPlayerDelegate() = default;
    virtual void musicPlayerPlaybackStateChanged() {}
    // The loaded song's length became known.
    virtual void musicPlayerDurationChanged() {}
    // The loaded song played to its end.
    virtual void musicPlayerDidFinishSong() {}
    // The loaded song cannot be played (missing, corrupt, no decoder).
    virtual void musicPlayerDidFail(const QString& /*reason*/) {}
};

}  // namespace zv::app
