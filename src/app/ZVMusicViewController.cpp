/*
 * Implements the slide-in music panel: song artwork and text, a seekable progress bar, transport
 * buttons and volume. It drives a MusicPlayer through a song queue and receives the player's
 * callbacks as its delegate. tag_ tracks the panel as hidden, shown or hiding; the animation
 * handler and the timeline timer both depend on it. Each song load, shuffle or repeat change
 * writes the queue, mode, position and volume to user defaults as JSON, and the constructor
 * restores them. When registered, an MPRIS publisher is told about every state change.
 */
#include "app/ZVMusicViewController.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/AppResources.h"
#include "app/MusicLibrary.h"
#include "app/PromptView.h"
#include "data/Util.h"
#include "platform/UserDefaults.h"

namespace zv::app {

namespace {

// The progress bar's resolution: position / duration is scaled to 0..1000, so 30 s into a 120 s
// song shows 250.
constexpr int kProgressSteps = 1000;
// The arrow keys change volume by this fraction, which is 10 on the 0..100 slider.
constexpr float kVolumeStep = 0.1f;

QString timeLine(int seconds) { return QString::fromStdString(data::Util::intervalToTimeLine(seconds)); }

// Transport buttons take no focus, so Space and the arrow keys still reach the panel, which has
// StrongFocus.
QToolButton* transportButton(QWidget* parent, const char* nameKey) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(28, 28));
    button->setAccessibleName(AppResources::text(nameKey));
    button->setToolTip(button->accessibleName());
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* textLabel(QWidget* parent, int pointSize, bool bold) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// The members are built in the initializer list. The body styles them, lays them out and wires
// them, then restores the saved queue and refreshes every display from the player.
ZVMusicViewController::ZVMusicViewController(std::unique_ptr<MusicPlayer> player, QString musicFolder,
                                             QString scanCacheFile, QWidget* parent)
    : QWidget(parent),
      musicPlayer_(std::move(player)),
      musicFolder_(std::move(musicFolder)),
      scanCacheFile_(std::move(scanCacheFile)),
      artistImv_(new QLabel(this)),
      nowPlayingSongLabel_(textLabel(this, 12, true)),
      nowPlayingdetailLabel_(textLabel(this, 10, false)),
      nowPlayingIndexLabel_(textLabel(this, 10, false)),
      currentTimeLabel_(textLabel(this, 9, false)),
      leftTimeLabel_(textLabel(this, 9, false)),
      playProgress_(new QProgressBar(this)),
      mediaBtn_(transportButton(this, "MUSIC_LIBRARY")),
      shuffleButton_(transportButton(this, "MUSIC_SHUFFLE")),
      prevBtn_(transportButton(this, "MUSIC_PREV")),
      playBtn_(transportButton(this, "MUSIC_PLAY")),
      nextBtn_(transportButton(this, "MUSIC_NEXT")),
      repeatButton_(transportButton(this, "MUSIC_REPEAT")),
      volumeIconImv_(new QLabel(this)),
      volumeSlider_(new QSlider(Qt::Horizontal, this)) {
    setObjectName("ZVMusicViewController");
    setAccessibleName(AppResources::text("MUSIC_BUTTON"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(30, 30, 34));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(57, 181, 74));
    palette.setColor(QPalette::Base, QColor(72, 72, 78));  // the empty part of the progress bar
    setPalette(palette);

    artistImv_->setFixedSize(kArtworkSize, kArtworkSize);
    artistImv_->setAccessibleName(AppResources::text("MUSIC_ARTWORK"));
    nowPlayingIndexLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    leftTimeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An Ignored horizontal size policy with a 1 px minimum lets long titles be cut off instead of
    // widening the panel.
    for (QLabel* label : {nowPlayingSongLabel_, nowPlayingdetailLabel_}) {
        label->setMinimumWidth(1);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    playProgress_->setRange(0, kProgressSteps);
    playProgress_->setTextVisible(false);
    playProgress_->setFixedHeight(6);
    playProgress_->setAccessibleName(AppResources::text("MUSIC_PROGRESS"));
    playProgress_->setCursor(Qt::PointingHandCursor);
    // Lets eventFilter turn a press on the bar into a seek.
    playProgress_->installEventFilter(this);
    volumeIconImv_->setFixedSize(20, 20);
    volumeSlider_->setRange(0, 100);
    volumeSlider_->setAccessibleName(AppResources::text("MUSIC_VOLUME"));
    volumeSlider_->setFocusPolicy(Qt::NoFocus);
    playBtn_->setIconSize(QSize(36, 36));

    auto* song = new QVBoxLayout();
    song->setSpacing(2);
    auto* titleRow = new QHBoxLayout();
    titleRow->addWidget(nowPlayingSongLabel_, 1);
    titleRow->addWidget(nowPlayingIndexLabel_);
    song->addLayout(titleRow);
    song->addWidget(nowPlayingdetailLabel_);
    song->addStretch(1);
    auto* times = new QHBoxLayout();
    times->addWidget(currentTimeLabel_);
    times->addWidget(playProgress_, 1);
    times->addWidget(leftTimeLabel_);
    song->addLayout(times);
    auto* top = new QHBoxLayout();
    top->addWidget(artistImv_);
    top->addLayout(song, 1);

    auto* transport = new QHBoxLayout();
    transport->addWidget(mediaBtn_);
    transport->addWidget(shuffleButton_);
    transport->addStretch(1);
    transport->addWidget(prevBtn_);
    transport->addWidget(playBtn_);
    transport->addWidget(nextBtn_);
    transport->addStretch(1);
    transport->addWidget(repeatButton_);
    auto* volume = new QHBoxLayout();
    volume->addWidget(volumeIconImv_);
    volume->addWidget(volumeSlider_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 6);
    layout->addLayout(top);
    layout->addLayout(transport);
    layout->addLayout(volume);

    connect(playBtn_, &QToolButton::clicked, this, &ZVMusicViewController::play);
    connect(prevBtn_, &QToolButton::clicked, this, &ZVMusicViewController::prev);
    connect(nextBtn_, &QToolButton::clicked, this, &ZVMusicViewController::next);
    connect(mediaBtn_, &QToolButton::clicked, this, &ZVMusicViewController::mediaLib);
    connect(shuffleButton_, &QToolButton::clicked, this, &ZVMusicViewController::shuffleAction);
    connect(repeatButton_, &QToolButton::clicked, this, &ZVMusicViewController::repeatAction);
    connect(volumeSlider_, &QSlider::valueChanged, this,
            [this](int value) { changeVolume(static_cast<float>(value) / 100.0f); });
    mediaBtn_->setIcon(AppResources::icon("music_library"));
    prevBtn_->setIcon(AppResources::icon("music_prev"));
    nextBtn_->setIcon(AppResources::icon("music_next"));
    playProgress_->setValue(0);

    playbackTimeLineTimer_.setInterval(kTimeLineMilliseconds);
    connect(&playbackTimeLineTimer_, &QTimer::timeout, this, &ZVMusicViewController::updatePlayingTimeLine);

    // The delegate is set before restoreQueue loads a source, so callbacks from that load reach
    // this object.
    musicPlayer_->setDelegate(this);
    // Gives the shuffle button its off image in case restoreQueue returns early and never sets
    // one.
    setButtonImage(shuffleButton_, &shuffleImage_, "music_shuffleoff_normal");
    restoreQueue();
    // restoreQueue may have set the player's volume directly; this brings the slider and icon into
    // line with it.
    changeVolume(musicPlayer_->volume());
    handle_PlaybackStateChanged();
    handle_NowPlayingItemChanged();
    updateRepeatImage();
}

ZVMusicViewController::~ZVMusicViewController() {
    playbackTimeLineTimer_.stop();
    // Stores the queue and current position one last time before the player is detached.
    saveQueue();
    musicPlayer_->setDelegate(nullptr);
    // The picker is parented to the container or window, not to this panel, so it has to be
    // deleted here explicitly.
    if (picker_) picker_->deleteLater();
}

void ZVMusicViewController::publishOn(QDBusConnection connection) {
    // Any earlier publisher is dropped first. If the new one fails to register, mpris_ stays empty
    // and publishChanges does nothing.
    mpris_.reset();
    auto mpris = std::make_unique<MusicMpris>(*this, std::move(connection));
    if (mpris->isRegistered()) mpris_ = std::move(mpris);
}

void ZVMusicViewController::publishChanges() {
    if (mpris_) mpris_->publishChanges();
}

void ZVMusicViewController::setButtonImage(QToolButton* button, QString* shown, const QString& name) {
    *shown = name;
    button->setIcon(AppResources::icon(name));
}

// Showing and hiding.

void ZVMusicViewController::showPlayerWithFrame(const QRect& frame, QWidget* containerVC) {
    // Does nothing while the panel still has a parent, which stays true until a hide animation
    // finishes and animationDidStop clears it. This prevents showing the panel twice.
    if (parentWidget() || !containerVC) return;
    setParent(containerVC);
    // Watching the container lets eventFilter keep the panel as wide as the container while it is
    // shown.
    containerVC->installEventFilter(this);
    superVC_ = containerVC;
    // Set before the animation starts so animationDidStop ignores the end of this slide-in.
    tag_ = kShown;
    auto* animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(kAnimationMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(frame.translated(0, frame.height()));
    animation->setEndValue(frame);
    connect(animation, &QPropertyAnimation::finished, this, &ZVMusicViewController::animationDidStop);
    // Starts one frame-height below the target and slides up into place.
    setGeometry(frame.translated(0, frame.height()));
    show();
    raise();
    setFocus();
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    // Refreshes the labels. With tag_ now kShown, this also starts the timeline timer if music is
    // playing.
    handle_NowPlayingItemChanged();
}

void ZVMusicViewController::hide() {
    if (tag_ != kShown) return;
    tag_ = kHiding;
    // With tag_ at kHiding, this stops the timeline timer.
    updateTimeLineTimer();
    // Stops any slide-in still running, so it cannot keep moving the geometry against the
    // slide-out.
    for (QPropertyAnimation* running : findChildren<QPropertyAnimation*>()) running->stop();
    auto* animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(kAnimationMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(geometry());
    // Slides upward by its own height from wherever it currently is.
    animation->setEndValue(geometry().translated(0, -geometry().height()));
    connect(animation, &QPropertyAnimation::finished, this, &ZVMusicViewController::animationDidStop);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ZVMusicViewController::animationDidStop() {
    // Runs only at the end of a hide. A finished slide-in leaves tag_ at kShown and is ignored.
    if (tag_ != kHiding) return;
    if (parentWidget()) parentWidget()->removeEventFilter(this);
    QWidget::hide();
    // Unparenting clears the guard in showPlayerWithFrame, so the panel can be shown again.
    setParent(nullptr);
    tag_ = kHidden;
}

bool ZVMusicViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == playProgress_ && event->type() == QEvent::MouseButtonPress) {
        const double duration = musicPlayer_->playbackDuration();
        if (duration > 0 && playProgress_->width() > 0) {
            const double x = static_cast<QMouseEvent*>(event)->position().x();
            // Seeks to the clicked fraction of the bar. A click at x = 60 on a 240 px bar jumps to
            // a quarter of the duration; clamping keeps clicks at the edges within 0..duration.
            musicPlayer_->setCurrentPlaybackTime(std::clamp(x / playProgress_->width(), 0.0, 1.0) * duration);
            updatePlayingTimeLine();
        }
        // The press is consumed even when the duration is unknown and no seek happens.
        return true;
    }
    // Only while shown; during a slide-out the width is left alone.
    if (watched == parentWidget() && event->type() == QEvent::Resize && tag_ == kShown) {
        resize(parentWidget()->width(), height());
    }
    return QWidget::eventFilter(watched, event);
}

void ZVMusicViewController::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space: play(); break;
        case Qt::Key_Left: prev(); break;
        case Qt::Key_Right: next(); break;
        // QSlider clamps to 0..100. Its valueChanged signal then calls changeVolume; at a limit
        // the value does not change and no signal fires.
        case Qt::Key_Up: volumeSlider_->setValue(volumeSlider_->value() + static_cast<int>(kVolumeStep * 100)); break;
        case Qt::Key_Down: volumeSlider_->setValue(volumeSlider_->value() - static_cast<int>(kVolumeStep * 100)); break;
        // Unhandled keys go to the base class and are not accepted here.
        default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

// Transport.

void ZVMusicViewController::loadCurrentSong(bool andPlay) {
    const MusicSong* song = queue_.currentSong();
    if (!song) return;
    // When the same file is already the player's source, it is rewound rather than loaded again.
    if (song->path == loadedPath_) {
        musicPlayer_->setCurrentPlaybackTime(0);
    } else {
        loadedPath_ = song->path;
        musicPlayer_->setSource(song->path);
    }
    // Every song change is saved, so a restart resumes on this song.
    saveQueue();
    if (andPlay) musicPlayer_->play();
}

void ZVMusicViewController::play() {
    switch (musicPlayer_->playbackState()) {
        case MusicPlaybackState::Stopped:
        case MusicPlaybackState::Paused:
            // With an empty queue, a press while stopped or paused does nothing.
            if (!queue_.currentSong()) return;
            // A song not yet given to the player is loaded first; otherwise playback resumes at
            // the current position.
            if (queue_.currentSong()->path != loadedPath_) {
                loadCurrentSong(true);
            } else {
                musicPlayer_->play();
            }
            break;
        case MusicPlaybackState::Playing: musicPlayer_->pause(); break;
    }
}

void ZVMusicViewController::next() {
    // Read before moving, so the new song starts playing only if the old one was playing.
    const bool playing = musicPlayer_->playbackState() == MusicPlaybackState::Playing;
    // If the queue refuses to move, nothing is loaded and the display stays as it is.
    if (!queue_.next(repeatMode_)) return;
    // A manual skip starts the count of consecutive failures over.
    failures_ = 0;
    loadCurrentSong(playing);
    handle_NowPlayingItemChanged();
}

void ZVMusicViewController::prev() {
    const bool playing = musicPlayer_->playbackState() == MusicPlaybackState::Playing;
    if (!queue_.prev(repeatMode_)) return;
    failures_ = 0;
    loadCurrentSong(playing);
    handle_NowPlayingItemChanged();
}

void ZVMusicViewController::musicPlayerDidFinishSong() {
    // At the end of a song, the queue decides by repeat mode whether another song follows;
    // otherwise playback stops.
    if (queue_.advanceAtEnd(repeatMode_)) {
        loadCurrentSong(true);
    } else {
        musicPlayer_->stop();
    }
    handle_NowPlayingItemChanged();
}

void ZVMusicViewController::musicPlayerDidFail(const QString& /*reason*/) {
    const MusicSong* song = queue_.currentSong();
    QWidget* over = superVC_ ? superVC_.data() : this;
    // The message appears over the container, or over this panel if there is none, as a 30 px
    // strip across the middle with 20 px side margins and at least 100 px wide.
    PromptView::promtViewInstance().showInView(
        AppResources::format("MUSIC_CANNOT_PLAY", song ? song->title : QString()), over,
        QRect(20, std::max(0, over->height() / 2 - 15), std::max(100, over->width() - 40), 30));
    ++failures_;
    // Only All is passed on to the skip; every other mode, One included, is passed as None.
    const MusicRepeatMode skip = repeatMode_ == MusicRepeatMode::All ? MusicRepeatMode::All : MusicRepeatMode::None;
    // Skips ahead while fewer songs have failed in a row than the queue holds. With three songs
    // that all fail, the first two failures move on and the third stops playback.
    if (failures_ < queue_.count() && queue_.next(skip)) {
        loadCurrentSong(true);
    } else {
        musicPlayer_->stop();
    }
    handle_NowPlayingItemChanged();
}

// Order and repeat.

void ZVMusicViewController::shuffleAction() {
    // The button shows the click image while round order is on and the normal image while it is
    // off.
    queue_.setRound(!queue_.isRound());
    setButtonImage(shuffleButton_, &shuffleImage_,
                   queue_.isRound() ? "music_shuffleoff_click" : "music_shuffleoff_normal");
    // With nothing queued there is nothing to play or save; only the new shuffle state is
    // published.
    if (queue_.isEmpty()) {
        publishChanges();
        return;
    }
    // The song on now goes on; only what comes after it changes.
    if (musicPlayer_->playbackState() != MusicPlaybackState::Playing) play();
    saveQueue();
    handle_NowPlayingItemChanged();
}

void ZVMusicViewController::repeatAction() {
    // The next mode comes from nextRepeatMode. It is saved and published straight away, with no
    // effect on the song already loaded.
    repeatMode_ = nextRepeatMode(repeatMode_);
    updateRepeatImage();
    saveQueue();
    publishChanges();
}

void ZVMusicViewController::updateRepeatImage() {
    switch (repeatMode_) {
        case MusicRepeatMode::One: setButtonImage(repeatButton_, &repeatImage_, "music_repeat_one"); break;
        case MusicRepeatMode::All: setButtonImage(repeatButton_, &repeatImage_, "music_repeat_all"); break;
        // None, and any mode without its own image, uses the default image.
        default: setButtonImage(repeatButton_, &repeatImage_, "music_repeat_default"); break;
    }
}

// Picking songs.

void ZVMusicViewController::mediaLib() {
    // Only one picker exists at a time; a second press brings the existing one to the front.
    if (picker_) {
        picker_->raise();
        return;
    }
    QWidget* over = superVC_ ? superVC_.data() : window();
    picker_ = new MusicPicker(musicFolder_, scanCacheFile_, over);
    picker_->setPrompt(AppResources::text("MEDIA_PICLER_TITLE"));
    picker_->setDelegate(this);
    picker_->show();
    picker_->raise();
    picker_->setFocus();
}

void ZVMusicViewController::mediaPickerDidCancel(MusicPicker* picker) { picker->deleteLater(); }

void ZVMusicViewController::mediaPickerDidPickMediaItems(MusicPicker* picker, std::vector<MusicSong> songs) {
    // The picker deletes itself later in both the cancel and pick paths, so the current callback
    // can still return into it.
    picker->deleteLater();
    updatePlayerQueueWithMediaCollection(std::move(songs));
    handle_NowPlayingItemChanged();
    updateRepeatImage();
}

void ZVMusicViewController::updatePlayerQueueWithMediaCollection(std::vector<MusicSong> songs) {
    // If the queue rejects the new songs, the current song and playback are left unchanged.
    if (!queue_.setSongs(std::move(songs))) return;
    failures_ = 0;
    loadCurrentSong(true);
    handle_NowPlayingItemChanged();
}

void ZVMusicViewController::changeVolume(float volume) {
    // Clamped first so that the icon level and slider position both stay in range.
    volume = std::clamp(volume, 0.0f, 1.0f);
    musicPlayer_->setVolume(volume);
    // Four icon levels in steps of a quarter: 0.6 gives sound2, and 1.0 would give 4 but is capped
    // at sound3.
    const int level = std::min(3, static_cast<int>(volume / 0.25f));
    volumeImage_ = QString("sound%1").arg(level);
    volumeIconImv_->setPixmap(AppResources::icon(volumeImage_).pixmap(20, 20));
    // Blocks valueChanged while the slider moves, so this change does not call back into
    // changeVolume.
    const QSignalBlocker blocker(volumeSlider_);
    volumeSlider_->setValue(static_cast<int>(std::lround(volume * 100.0f)));
    publishChanges();
}

// The song on show.

void ZVMusicViewController::handle_NowPlayingItemChanged() {
    const MusicSong* song = queue_.currentSong();
    const QString artworkPath = song ? song->path : QString();
    // The artwork is read again only when the song's path differs from the one stored on the
    // label, or when the label has no picture yet.
    if (artistImv_->property("artworkPath").toString() != artworkPath || artistImv_->pixmap().isNull()) {
        artistImv_->setProperty("artworkPath", artworkPath);
        const QImage artwork = song ? MusicLibrary::readArtwork(song->path) : QImage();
        showsNoArtwork_ = artwork.isNull();
        const qreal ratio = devicePixelRatioF();
        // Device pixels, so the artwork stays sharp on high-density screens. The image is scaled
        // to cover the square, then cropped from its top-left corner: 200×100 with side 80 scales
        // to 160×80 and keeps the left 80×80.
        const int side = static_cast<int>(kArtworkSize * ratio);
        QPixmap picture = showsNoArtwork_
                              ? AppResources::icon("music_artist").pixmap(QSize(kArtworkSize, kArtworkSize), ratio)
                              : QPixmap::fromImage(artwork.scaled(side, side, Qt::KeepAspectRatioByExpanding,
                                                                  Qt::SmoothTransformation)
                                                       .copy(0, 0, side, side));
        picture.setDevicePixelRatio(ratio);
        artistImv_->setPixmap(picture);
    }
    updateNowPlayingIndexText();
    nowPlayingSongLabel_->setText(song ? song->title : QString());
    // The line under the title shows the artist, or the lyrics when the artist is empty.
    nowPlayingdetailLabel_->setText(song ? (song->artist.isEmpty() ? song->lyrics : song->artist) : QString());
    // A stopped, empty queue shows a hint to add music instead.
    if (musicPlayer_->playbackState() == MusicPlaybackState::Stopped && queue_.isEmpty()) {
        nowPlayingdetailLabel_->setText(AppResources::text("ADD_MUSIC_FROM_LIB"));
    }
    currentTimeLabel_->setFont(leftTimeLabel_->font());
    updatePlayingTimeLine();
    updateTimeLineTimer();
    publishChanges();
}

void ZVMusicViewController::updateNowPlayingIndexText() {
    nowPlayingIndexLabel_->setText(queue_.isEmpty() ? QStringLiteral("0/0") : queue_.positionText());
}

void ZVMusicViewController::updatePlayingTimeLine() {
    const MusicSong* song = queue_.currentSong();
    // A negative position from the player is treated as 0.
    const double position = std::max(0.0, musicPlayer_->currentPlaybackTime());
    double duration = musicPlayer_->playbackDuration();
    // Before the player reports a duration, the loaded song's stored length is used.
    if (duration <= 0 && song && song->path == loadedPath_) duration = song->durationSeconds;
    const int d = static_cast<int>(duration);
    // With no song, or no known length, the times read zero and the bar is empty.
    if (!song || d <= 0) {
        currentTimeLabel_->setText(timeLine(0));
        leftTimeLabel_->setText(timeLine(0));
        playProgress_->setValue(0);
        return;
    }
    // Whole seconds, capped at the length. At 50.3 s into 200.7 s, d = 200 and t = 50, so the
    // labels read timeLine(50) and -timeLine(150).
    const int t = std::min(static_cast<int>(position), d);
    currentTimeLabel_->setText(timeLine(t));
    leftTimeLabel_->setText("-" + timeLine(d - t));
    playProgress_->setValue(static_cast<int>(std::min(position / duration, 1.0) * kProgressSteps));
}

void ZVMusicViewController::handle_PlaybackStateChanged() {
    switch (musicPlayer_->playbackState()) {
        case MusicPlaybackState::Playing:
            // Starting playback successfully ends the run of failures that musicPlayerDidFail
            // counts.
            failures_ = 0;
            setButtonImage(playBtn_, &playImage_, "music_pause");
            playBtn_->setAccessibleName(AppResources::text("MUSIC_PAUSE"));
            break;
        case MusicPlaybackState::Paused:
        case MusicPlaybackState::Stopped:
            setButtonImage(playBtn_, &playImage_, "music_play");
            playBtn_->setAccessibleName(AppResources::text("MUSIC_PLAY"));
            break;
    }
    playBtn_->setToolTip(playBtn_->accessibleName());
    updateTimeLineTimer();
    publishChanges();
}

void ZVMusicViewController::updateTimeLineTimer() {
    // The timeline updates only while the panel is fully shown and music is playing.
    const bool wanted = tag_ == kShown && musicPlayer_->playbackState() == MusicPlaybackState::Playing;
    // Started only when inactive, so repeated calls do not restart its interval.
    if (wanted && !playbackTimeLineTimer_.isActive()) {
        playbackTimeLineTimer_.start();
    } else if (!wanted) {
        playbackTimeLineTimer_.stop();
    }
}

// Kept across restarts.

void ZVMusicViewController::saveQueue() {
    QJsonArray paths;
    for (const MusicSong& song : queue_.userMediaItemCollection()) paths.append(song.path);
    QJsonArray round;
    // Saves the round order as indexes into the song list alongside the list itself, so
    // restoreQueue can rebuild the same order.
    for (std::size_t index : queue_.roundOrder()) round.append(static_cast<qint64>(index));
    const std::optional<std::size_t> current = queue_.currentSongIndex();
    const QJsonObject saved{
        {"songs", paths},
        {"round", round},
        {"isRound", queue_.isRound()},
        {"current", current ? static_cast<qint64>(*current) : -1},
        {"repeat", static_cast<int>(repeatMode_)},
        {"position", loadedPath_.isEmpty() ? 0.0 : musicPlayer_->currentPlaybackTime()},
        {"volume", static_cast<double>(musicPlayer_->volume())},
    };
    platform::UserDefaults::standardUserDefaults().setObject(
        QJsonDocument(saved).toJson(QJsonDocument::Compact).toStdString(), kQueueDefaultsKey);
}

void ZVMusicViewController::restoreQueue() {
    const std::optional<std::string> text = platform::UserDefaults::standardUserDefaults().stringForKey(kQueueDefaultsKey);
    if (!text) return;
    const QJsonObject saved = QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object();
    const int repeat = saved.value("repeat").toInt(static_cast<int>(MusicRepeatMode::None));
    // Repeat values outside 0..3 are ignored and the mode stays as it is.
    if (repeat >= 0 && repeat <= 3) repeatMode_ = static_cast<MusicRepeatMode>(repeat);
    if (saved.contains("volume")) musicPlayer_->setVolume(static_cast<float>(saved.value("volume").toDouble()));
    std::vector<MusicSong> songs;
    bool allThere = true;
    for (const QJsonValue& path : saved.value("songs").toArray()) {
        if (QFileInfo::exists(path.toString())) {
            // Songs whose files no longer exist are dropped, and allThere records the drop.
            songs.push_back(MusicLibrary::readSong(path.toString()));
        } else {
            allThere = false;
        }
    }
    // If no saved song still exists, the queue stays as it was, with nothing loaded.
    if (songs.empty()) return;
    // Files gone since make the saved places meaningless: start the list over.
    std::vector<std::size_t> round;
    for (const QJsonValue& index : saved.value("round").toArray()) {
        // Negative saved indexes become 0.
        round.push_back(static_cast<std::size_t>(std::max<qint64>(0, index.toInteger())));
    }
    const qint64 current = saved.value("current").toInteger(-1);
    // When a file is missing, the round order is dropped and the list restarts at its first song.
    queue_.restore(std::move(songs), allThere ? std::move(round) : std::vector<std::size_t>(),
                   saved.value("isRound").toBool(),
                   allThere && current >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(current))
                                            : std::optional<std::size_t>(0));
    setButtonImage(shuffleButton_, &shuffleImage_,
                   queue_.isRound() ? "music_shuffleoff_click" : "music_shuffleoff_normal");
    if (!queue_.currentSong()) return;
    // Recording the loaded path lets play() resume this song without loading it again.
    loadedPath_ = queue_.currentSong()->path;
    musicPlayer_->setSource(loadedPath_);
    // The saved position is restored only when the list is complete, since otherwise it may belong
    // to a different song.
    if (allThere) musicPlayer_->setCurrentPlaybackTime(saved.value("position").toDouble());
}

}  // namespace zv::app
