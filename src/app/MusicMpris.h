#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace zv::app {

class ZVMusicViewController;

// The music panel published on a D-Bus connection as an MPRIS media player, so media keys,
// headset buttons and the desktop's media controls reach it.
class MusicMpris final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kServicePrefix = "org.mpris.MediaPlayer2.zelvanfitness";

    // Registers on the connection; the panel outlives this object.
    MusicMpris(ZVMusicViewController& panel, QDBusConnection connection);
    ~MusicMpris() override;

    // False when the connection is down or the names were taken.
    bool isRegistered() const { return !serviceName_.isEmpty(); }
    const QString& serviceName() const { return serviceName_; }
    ZVMusicViewController& panel() const { return panel_; }

    // Tells listeners what changed since the last call: song, state, volume, abilities.
    void publishChanges();

    QString playbackStatus() const;
    QVariantMap metadata() const;
    QString loopStatus() const;
    double volume() const;
    qlonglong position() const;

private:
    ZVMusicViewController& panel_;
    QDBusConnection connection_;
    QString serviceName_;
    QVariantMap published_;
};

}  // namespace zv::app
