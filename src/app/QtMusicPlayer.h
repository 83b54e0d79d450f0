#pragma once

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>

#include "app/MusicPlayer.h"

namespace zv::app {

// The music player of Qt Multimedia, playing through the default audio output.
class QtMusicPlayer final : public QObject, public MusicPlayer {
    Q_OBJECT
public:
    QtMusicPlayer();

    void setDelegate(MusicPlayerDelegate* delegate) override { delegate_ = delegate; }
    void setSource(const QString& path) override;
    void play() override;
    void pause() override { player_.pause(); }
    void stop() override { player_.stop(); }
    MusicPlaybackState playbackState() const override;
    double currentPlaybackTime() const override { return static_cast<double>(player_.position()) / 1000.0; }
    void setCurrentPlaybackTime(double seconds) override;
    double playbackDuration() const override { return static_cast<double>(player_.duration()) / 1000.0; }
    void setVolume(float volume) override { output_.setVolume(volume); }
    float volume() const override { return output_.volume(); }

private:
    void fail(const QString& reason);

    QAudioOutput output_;
    QMediaPlayer player_;
    MusicPlayerDelegate* delegate_ = nullptr;
    // One report per loaded song: a broken file raises an error and an invalid status.
    bool failed_ = false;
};

}  // namespace zv::app
