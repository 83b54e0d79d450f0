#pragma once

#include <QString>

#include "app/MusicPlayerDelegate.h"

namespace zv::app {

// Playback states, numbered as the panel has always stored them.
enum class MusicPlaybackState { Stopped = 0, Playing = 1, Paused = 2 };

// Plays one song file at a time; the queue around it is the panel's.
class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;

    virtual void setDelegate(MusicPlayerDelegate* delegate) = 0;
    // Loads a song file, stopping the one before; nothing plays until play().
    virtual void setSource(const QString& path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual MusicPlaybackState playbackState() const = 0;
    // Seconds into the loaded song.
    virtual double currentPlaybackTime() const = 0;
    virtual void setCurrentPlaybackTime(double seconds) = 0;
    // Seconds; 0 while unknown.
    virtual double playbackDuration() const = 0;
    // 0 to 1.
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;
};

}  // namespace zv::app
