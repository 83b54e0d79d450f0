/*
 * Wraps a QMediaPlayer that plays through its own QAudioOutput, and forwards its playback state,
 * duration and end-of-song signals to the delegate. Backend errors, an invalid media status and a
 * missing file in play all go through fail, which stops playback and reports to the delegate once,
 * until setSource loads another song.
 */
#include "app/QtMusicPlayer.h"

#include <QFileInfo>
#include <QUrl>

namespace zv::app {

QtMusicPlayer::QtMusicPlayer() {
    player_.setAudioOutput(&output_);
    connect(&player_, &QMediaPlayer::playbackStateChanged, this, [this] {
        if (delegate_) delegate_->musicPlayerPlaybackStateChanged();
    });
    connect(&player_, &QMediaPlayer::durationChanged, this, [this] {
        if (delegate_) delegate_->musicPlayerDurationChanged();
    });
    connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia && delegate_) delegate_->musicPlayerDidFinishSong();
        if (status == QMediaPlayer::InvalidMedia) fail(player_.errorString());
    });
    connect(&player_, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString& reason) { fail(reason); });
}

void QtMusicPlayer::setSource(const QString& path) {
    // Cleared before loading so that the new song can report its own failure.
    failed_ = false;
    player_.setSource(QUrl::fromLocalFile(path));
}

void QtMusicPlayer::play() {
    // A file gone since it was picked never reaches the backend's error path everywhere.
    if (!player_.source().isEmpty() && !QFileInfo::exists(player_.source().toLocalFile())) {
        // The reason passed here is the missing file's path, not an error text.
        fail(player_.source().toLocalFile());
        return;
    }
    player_.play();
}

MusicPlaybackState QtMusicPlayer::playbackState() const {
    switch (player_.playbackState()) {
        case QMediaPlayer::PlayingState: return MusicPlaybackState::Playing;
        case QMediaPlayer::PausedState: return MusicPlaybackState::Paused;
        default: return MusicPlaybackState::Stopped;
    }
}

void QtMusicPlayer::setCurrentPlaybackTime(double seconds) {
    // Seconds become milliseconds, so 2.5 s sets position 2500, truncated toward zero.
    player_.setPosition(static_cast<qint64>(seconds * 1000.0));
}

void QtMusicPlayer::fail(const QString& reason) {
    if (failed_) return;
    failed_ = true;
    player_.stop();
    if (delegate_) delegate_->musicPlayerDidFail(reason);
}

}  // namespace zv::app
