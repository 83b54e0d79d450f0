/*
 * Exposes the music panel on the session bus as an MPRIS media player. Two adaptors parented to
 * MusicMpris export the root and Player interfaces; through owner_ they read state from the
 * ZVMusicViewController and forward commands to it. The constructor registers the object and
 * claims a service name, falling back to a name that contains the process id when the shared one
 * is taken. serviceName_ stays empty when nothing was published, and that empty name makes
 * publishChanges and the destructor do nothing. publishChanges compares the current property
 * values with the last published snapshot and sends only the differences in a PropertiesChanged
 * signal.
 */
#include "app/MusicMpris.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QUrl>

#include <algorithm>

#include "app/ZVMusicViewController.h"

namespace zv::app {

namespace {

// MPRIS positions and lengths are in microseconds and the player's times are in seconds, so 2.5 s
// becomes 2500000.
constexpr qlonglong kMicroseconds = 1000000;
// This name is sent in PropertiesChanged and has to match the Player adaptor's D-Bus Interface
// class info.
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

// The player's root: who it is and what it cannot do.
class MprisRoot final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ falseValue)
    Q_PROPERTY(bool CanRaise READ falseValue)
    Q_PROPERTY(bool HasTrackList READ falseValue)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ schemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ mimeTypes)
public:
    // The adaptor is a QObject child of the owner and is deleted with it.
    explicit MprisRoot(MusicMpris* owner) : QDBusAbstractAdaptor(owner) {}
    bool falseValue() const { return false; }
    QString identity() const { return QStringLiteral("Zelvan Fitness"); }
    QString desktopEntry() const { return QStringLiteral("zelvan-fitness"); }
    QStringList schemes() const { return {QStringLiteral("file")}; }
    QStringList mimeTypes() const {
        return {"audio/mpeg", "audio/ogg", "audio/opus", "audio/flac", "audio/mp4", "audio/x-wav"};
    }

public slots:
    // Raise and Quit do nothing, which matches CanRaise and CanQuit being false.
    void Raise() {}
    void Quit() {}
};

// Transport, the song on and the volume.
class MprisPlayer final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus)
    Q_PROPERTY(bool Shuffle READ shuffle)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ hasSongs)
    Q_PROPERTY(bool CanGoPrevious READ hasSongs)
    Q_PROPERTY(bool CanPlay READ hasSongs)
    Q_PROPERTY(bool CanPause READ hasSongs)
    Q_PROPERTY(bool CanSeek READ hasSongs)
    Q_PROPERTY(bool CanControl READ trueValue)
public:
    explicit MprisPlayer(MusicMpris* owner) : QDBusAbstractAdaptor(owner), owner_(owner) {}

    QString playbackStatus() const { return owner_->playbackStatus(); }
    QString loopStatus() const { return owner_->loopStatus(); }
    // Shuffle shows the panel's isRound and has no WRITE, so clients can only read it.
    bool shuffle() const { return panel().isRound(); }
    double rate() const { return 1.0; }
    QVariantMap metadata() const { return owner_->metadata(); }
    double volume() const { return owner_->volume(); }
    // Volume is the one writable property; the double is narrowed to float for changeVolume.
    void setVolume(double volume) { panel().changeVolume(static_cast<float>(volume)); }
    qlonglong position() const { return owner_->position(); }
    // All the Can* flags except CanControl are true exactly when the queue is not empty.
    bool hasSongs() const { return !panel().queue().isEmpty(); }
    bool trueValue() const { return true; }

public slots:
    // play() works as a toggle, since PlayPause calls it without a check. Play and Pause test the
    // state first so they never flip playback the wrong way.
    void Play() {
        if (panel().musicPlayer().playbackState() != MusicPlaybackState::Playing) panel().play();
    }
    void Pause() {
        if (panel().musicPlayer().playbackState() == MusicPlaybackState::Playing) panel().play();
    }
    void PlayPause() { panel().play(); }
    void Stop() { panel().musicPlayer().stop(); }
    void Next() { panel().next(); }
    void Previous() { panel().prev(); }
    void Seek(qlonglong offset) {
        MusicPlayer& player = panel().musicPlayer();
        // The offset is relative and in microseconds. At 30 s, an offset of -45000000 gives -15,
        // which is then clamped to 0.
        const double to = player.currentPlaybackTime() + static_cast<double>(offset) / kMicroseconds;
        // A seek past a known end moves on to the next song. With an unknown duration (0), it just
        // seeks.
        if (to >= player.playbackDuration() && player.playbackDuration() > 0) {
            panel().next();
            return;
        }
        player.setCurrentPlaybackTime(std::max(0.0, to));
        panel().updatePlayingTimeLine();
        emit Seeked(owner_->position());
    }
    void SetPosition(const QDBusObjectPath& track, qlonglong position) {
        // A request for any track other than the current one is ignored; with no current song,
        // only the NoTrack path matches.
        if (track.path() != owner_->metadata().value("mpris:trackid").value<QDBusObjectPath>().path()) return;
        MusicPlayer& player = panel().musicPlayer();
        const double to = static_cast<double>(position) / kMicroseconds;
        // Negative positions, and positions beyond a known duration, are ignored.
        if (to < 0 || (player.playbackDuration() > 0 && to > player.playbackDuration())) return;
        player.setCurrentPlaybackTime(to);
        panel().updatePlayingTimeLine();
        emit Seeked(owner_->position());
    }
    // OpenUri is accepted but does nothing.
    void OpenUri(const QString&) {}

signals:
    void Seeked(qlonglong position);

private:
    ZVMusicViewController& panel() const { return owner_->panel(); }

    MusicMpris* owner_;
};

}  // namespace

MusicMpris::MusicMpris(ZVMusicViewController& panel, QDBusConnection connection)
    : panel_(panel), connection_(std::move(connection)) {
    // The adaptors must exist before registerObject, so that their interfaces are exported with
    // the object.
    new MprisRoot(this);
    new MprisPlayer(this);
    // Without a bus connection the object stays unpublished and serviceName_ stays empty.
    if (!connection_.isConnected()) return;
    if (!connection_.registerObject(kObjectPath, this)) return;
    // A second instance publishes under a name of its own.
    for (const QString& name : {QString(kServicePrefix),
                                QString("%1.instance%2").arg(kServicePrefix).arg(QCoreApplication::applicationPid())}) {
        // The first name that registers wins. If the shared name is taken and the pid is 4242, the
        // name is kServicePrefix followed by ".instance4242".
        if (connection_.registerService(name)) {
            serviceName_ = name;
            break;
        }
    }
    // With no service name claimed, the object is unregistered again so nothing stays half
    // published.
    if (serviceName_.isEmpty()) connection_.unregisterObject(kObjectPath);
    // Only three properties are stored here. The first publishChanges therefore reports Shuffle,
    // LoopStatus and the Can* flags as changed, because their missing entries are invalid
    // QVariants.
    published_ = {{"PlaybackStatus", playbackStatus()}, {"Metadata", metadata()}, {"Volume", volume()}};
}

MusicMpris::~MusicMpris() {
    // An unpublished instance has nothing to unregister.
    if (serviceName_.isEmpty()) return;
    connection_.unregisterService(serviceName_);
    connection_.unregisterObject(kObjectPath);
}

QString MusicMpris::playbackStatus() const {
    switch (panel_.musicPlayer().playbackState()) {
        case MusicPlaybackState::Playing: return QStringLiteral("Playing");
        case MusicPlaybackState::Paused: return QStringLiteral("Paused");
        // Any other player state is reported as Stopped.
        default: return QStringLiteral("Stopped");
    }
}

QVariantMap MusicMpris::metadata() const {
    const MusicSong* song = panel_.queue().currentSong();
    // With no current song, the only entry is the MPRIS NoTrack id.
    if (!song) return {{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack"))}};
    // The track id comes from the queue index, so index 3 gives /org/zelvan/fitness/song/3.
    QVariantMap data{
        {"mpris:trackid", QVariant::fromValue(QDBusObjectPath(
                              QString("/org/zelvan/fitness/song/%1").arg(*panel_.queue().currentSongIndex())))},
        {"xesam:title", song->title},
        {"xesam:url", QUrl::fromLocalFile(song->path).toString()},
    };
    // The artist is sent as a list and left out when empty.
    if (!song->artist.isEmpty()) data.insert("xesam:artist", QStringList{song->artist});
    const double duration = panel_.musicPlayer().playbackDuration();
    // The player's duration is preferred and the tag's length is the fallback; mpris:length is
    // left out when both are 0.
    const double seconds = duration > 0 ? duration : song->durationSeconds;
    if (seconds > 0) data.insert("mpris:length", static_cast<qlonglong>(seconds * kMicroseconds));
    return data;
}

QString MusicMpris::loopStatus() const {
    switch (panel_.repeatMode()) {
        // One maps to Track, All to Playlist, and any other mode to None.
        case MusicRepeatMode::One: return QStringLiteral("Track");
        case MusicRepeatMode::All: return QStringLiteral("Playlist");
        default: return QStringLiteral("None");
    }
}

double MusicMpris::volume() const { return panel_.musicPlayer().volume(); }

qlonglong MusicMpris::position() const {
    // The position is truncated to whole microseconds.
    return static_cast<qlonglong>(panel_.musicPlayer().currentPlaybackTime() * kMicroseconds);
}

void MusicMpris::publishChanges() {
    // An unpublished instance sends nothing.
    if (serviceName_.isEmpty()) return;
    const bool hasSongs = !panel_.queue().isEmpty();
    const QVariantMap now{
        {"PlaybackStatus", playbackStatus()}, {"Metadata", metadata()},     {"Volume", volume()},
        {"Shuffle", panel_.isRound()},        {"LoopStatus", loopStatus()},        {"CanGoNext", hasSongs},      {"CanGoPrevious", hasSongs},
        {"CanPlay", hasSongs},                {"CanPause", hasSongs},       {"CanSeek", hasSongs},
    };
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        // The values are compared as QVariants, and only keys whose value differs from the
        // snapshot go into the signal.
        if (published_.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
    }
    // When nothing changed, no signal is sent and the snapshot is kept.
    if (changed.isEmpty()) return;
    // The whole snapshot is replaced, including the values that did not change.
    published_ = now;
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    // The arguments are the interface name, the changed values and an empty list of invalidated
    // properties.
    signal << QString(kPlayerInterface) << changed << QStringList();
    connection_.send(signal);
}

}  // namespace zv::app

#include "MusicMpris.moc"
