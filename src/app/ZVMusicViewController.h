#pragma once

#include <QDBusConnection>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <vector>

#include "app/MusicMpris.h"
#include "app/MusicPicker.h"
#include "app/MusicPickerDelegate.h"
#include "app/MusicPlayer.h"
#include "app/MusicPlayerDelegate.h"
#include "app/MusicQueue.h"

namespace zv::app {

// The music panel that slides over the top of the workouts screen: the songs picked from the
// music library, played in picking order or in their shuffled order, with repeat, volume and
// the current song's title, artist, artwork, place in the list and times. Hiding the panel
// keeps the music playing.
class ZVMusicViewController final : public QWidget,
                                    private MusicPlayerDelegate,
                                    private MusicPickerDelegate {
    Q_OBJECT
public:
    static constexpr int kAnimationMilliseconds = 500;
    static constexpr int kTimeLineMilliseconds = 500;
    static constexpr int kArtworkSize = 73;
    // The view's tag: not on a screen, on one, on its way off.
    enum Tag { kHidden = 0, kShown = 1, kHiding = 2 };
    // Where the picked songs and the place in them are kept across restarts.
    static constexpr const char* kQueueDefaultsKey = "music_queue";

    // The panel plays through the given player; the picker lists the music folder and keeps
    // its scan cache in the given file.
    ZVMusicViewController(std::unique_ptr<MusicPlayer> player, QString musicFolder, QString scanCacheFile,
                          QWidget* parent = nullptr);
    ~ZVMusicViewController() override;

    // Shows the panel in the rectangle over the screen unless it is already on one.
    void showPlayerWithFrame(const QRect& frame, QWidget* containerVC);
    // Slides the panel off its screen; the music goes on.
    void hide();
    int tag() const { return tag_; }
    // Publishes the panel for media keys and the desktop's media controls, where the
    // connection is up.
    void publishOn(QDBusConnection connection);
    const MusicMpris* mpris() const { return mpris_.get(); }

    void play();
    void prev();
    void next();
    void mediaLib();
    void shuffleAction();
    void repeatAction();
    void changeVolume(float volume);
    void updatePlayerQueueWithMediaCollection(std::vector<MusicSong> songs);

    // Shows the current song; runs whenever it may have changed.
    void handle_NowPlayingItemChanged();
    void handle_PlaybackStateChanged();
    void updateNowPlayingIndexText();
    void updatePlayingTimeLine();
    void updateRepeatImage();

    MusicPlayer& musicPlayer() const { return *musicPlayer_; }
    const MusicQueue& queue() const { return queue_; }
    MusicRepeatMode repeatMode() const { return repeatMode_; }
    bool isRound() const { return queue_.isRound(); }
    MusicPicker* picker() const { return picker_; }
    bool timeLineRunning() const { return playbackTimeLineTimer_.isActive(); }
    // The names of the images on show, for the buttons that change their look.
    QString playImage() const { return playImage_; }
    QString shuffleImage() const { return shuffleImage_; }
    QString repeatImage() const { return repeatImage_; }
    QString volumeImage() const { return volumeImage_; }
    bool showsNoArtwork() const { return showsNoArtwork_; }
    QLabel* nowPlayingSongLabel() const { return nowPlayingSongLabel_; }
    QLabel* nowPlayingdetailLabel() const { return nowPlayingdetailLabel_; }
    QLabel* nowPlayingIndexLabel() const { return nowPlayingIndexLabel_; }
    QLabel* currentTimeLabel() const { return currentTimeLabel_; }
    QLabel* leftTimeLabel() const { return leftTimeLabel_; }
    QProgressBar* playProgress() const { return playProgress_; }
    QSlider* volumeSlider() const { return volumeSlider_; }
    QToolButton* playBtn() const { return playBtn_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void musicPlayerPlaybackStateChanged() override { handle_PlaybackStateChanged(); }
    void musicPlayerDurationChanged() override { updatePlayingTimeLine(); }
    void musicPlayerDidFinishSong() override;
    void musicPlayerDidFail(const QString& reason) override;
    void mediaPickerDidPickMediaItems(MusicPicker* picker, std::vector<MusicSong> songs) override;
    void mediaPickerDidCancel(MusicPicker* picker) override;

    void animationDidStop();
    // Loads the queue's current song into the player, and plays it when asked.
    void loadCurrentSong(bool andPlay);
    void setButtonImage(QToolButton* button, QString* shown, const QString& name);
    void updateTimeLineTimer();
    void publishChanges();
    void saveQueue();
    void restoreQueue();

    std::unique_ptr<MusicPlayer> musicPlayer_;
    // Goes before the player it reads.
    std::unique_ptr<MusicMpris> mpris_;
    MusicQueue queue_;
    MusicRepeatMode repeatMode_ = MusicRepeatMode::None;
    QString musicFolder_;
    QString scanCacheFile_;
    QPointer<QWidget> superVC_;
    QPointer<MusicPicker> picker_;
    QTimer playbackTimeLineTimer_;
    int tag_ = kHidden;
    // Songs in a row that would not play; the queue stops when all of them failed.
    std::size_t failures_ = 0;
    QString loadedPath_;
    bool showsNoArtwork_ = true;

    QString playImage_;
    QString shuffleImage_;
    QString repeatImage_;
    QString volumeImage_;
    QLabel* artistImv_;
    QLabel* nowPlayingSongLabel_;
    QLabel* nowPlayingdetailLabel_;
    QLabel* nowPlayingIndexLabel_;
    QLabel* currentTimeLabel_;
    QLabel* leftTimeLabel_;
    QProgressBar* playProgress_;
    QToolButton* mediaBtn_;
    QToolButton* shuffleButton_;
    QToolButton* prevBtn_;
    QToolButton* playBtn_;
    QToolButton* nextBtn_;
    QToolButton* repeatButton_;
    QLabel* volumeIconImv_;
    QSlider* volumeSlider_;
};

}  // namespace zv::app
