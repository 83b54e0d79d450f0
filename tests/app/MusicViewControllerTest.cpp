/*
 * Drives the music panel against a fake player. The fake records loads, plays, position and
 * volume, and reports state changes, finished songs and failures back through the delegate the
 * panel installs. Each test builds a fresh panel over the fake and picks songs that are written as
 * real WAV files into the test's folder. It then moves the player by hand, with finishSong or by
 * setting position and duration, and checks labels, images, queue order and player state. Further
 * tests restore state in a second panel, drive the panel over MPRIS on a private D-Bus daemon, and
 * use the workouts screen's music button.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <functional>
#include <set>

#include "MusicFiles.h"
#include "ShellFixture.h"
#include "app/AppResources.h"
#include "app/PromptView.h"
#include "app/WorkoutsViewController.h"
#include "app/ZVMusicViewController.h"

namespace zv::app {
namespace {

// Plays nothing: keeps what it was told, and fails on the files it is told to fail on.
class FakeMusicPlayer final : public MusicPlayer {
public:
    // Stores a non-owning pointer; every callback below checks it for null first.
    void setDelegate(MusicPlayerDelegate* delegate) override { delegate_ = delegate; }
    // Every load counts in loads, rewinds to 0 and forgets the length, so a test must set duration
    // after the panel has loaded a song; a load also reports Stopped if the state was anything
    // else.
    void setSource(const QString& path) override {
        source = path;
        ++loads;
        position = 0;
        duration = 0;
        setState(MusicPlaybackState::Stopped);
    }
    // A source listed in broken reports a failure and leaves plays and state untouched, which is
    // how songs are made unplayable.
    void play() override {
        if (broken.count(source)) {
            if (delegate_) delegate_->musicPlayerDidFail("no decoder");
            return;
        }
        ++plays;
        setState(MusicPlaybackState::Playing);
    }
    void pause() override { setState(MusicPlaybackState::Paused); }
    void stop() override { setState(MusicPlaybackState::Stopped); }
    MusicPlaybackState playbackState() const override { return state; }
    double currentPlaybackTime() const override { return position; }
    void setCurrentPlaybackTime(double seconds) override { position = seconds; }
    double playbackDuration() const override { return duration; }
    void setVolume(float v) override { volume_ = v; }
    float volume() const override { return volume_; }

    // Stands in for the end of a song: the position reaches the length and the delegate hears of
    // it, so tests step through the queue without real playback.
    void finishSong() {
        position = duration;
        if (delegate_) delegate_->musicPlayerDidFinishSong();
    }

    // Public so tests can read what the panel did and set position, duration and broken directly.
    QString source;
    int loads = 0;
    int plays = 0;
    double position = 0;
    double duration = 0;
    MusicPlaybackState state = MusicPlaybackState::Stopped;
    std::set<QString> broken;

private:
    // Only a real change notifies the delegate, so a repeated stop or pause reports nothing.
    void setState(MusicPlaybackState next) {
        if (next == state) return;
        state = next;
        if (delegate_) delegate_->musicPlayerPlaybackStateChanged();
    }

    MusicPlayerDelegate* delegate_ = nullptr;
    float volume_ = 1.0f;
};

// Each test starts with a panel from make(); a restart resets panel_ and calls make() again over
// the same folders.
class MusicViewControllerTest : public testing::ShellFixture {
protected:
    MusicViewControllerTest() { make(); }

    // Hands the fake to the panel and keeps a raw pointer in player_, valid only while panel_
    // lives; the panel gets the Music folder and a scan-cache path inside this test's folder.
    void make() {
        auto player = std::make_unique<FakeMusicPlayer>();
        player_ = player.get();
        panel_ = std::make_unique<ZVMusicViewController>(std::move(player), QString::fromStdString(directory_) + "/Music",
                                                         QString::fromStdString(directory_) + "/scan-cache");
    }

    // Songs named by letter, in a folder of this test; the files exist so a restart keeps them.
    std::vector<MusicSong> pick(const QString& letters, int seconds = 125) {
        std::vector<MusicSong> songs;
        // Ensures the folder exists before any file is written into it.
        QDir().mkpath(QString::fromStdString(directory_) + "/Music");
        for (QChar letter : letters) {
            const QString path = QString::fromStdString(directory_) + "/Music/" + letter + ".wav";
            EXPECT_TRUE(zv::testing::writeWav(path, 0.1));
            // The fourth field stays empty and the last is the tag length in seconds, 125 unless
            // given; title and artist carry the letter, so b gives Song b and Artist b.
            songs.push_back({path, QString("Song ") + letter, QString("Artist ") + letter, "", seconds});
        }
        return songs;
    }

    // Reduces the loaded path to its letter, e.g. .../Music/b.wav gives b.
    QString loadedTitle() const { return QFileInfo(player_->source).completeBaseName(); }

    // The screen outlives the panel shown on it, as the workouts screen does.
    QWidget screen_;
    FakeMusicPlayer* player_ = nullptr;
    std::unique_ptr<ZVMusicViewController> panel_;
};

// With an empty queue the panel asks for music and shows 0/0 and no artwork, and play, next and
// prev must not start the player.
TEST_F(MusicViewControllerTest, NothingPickedAsksForMusicAndShowsNoTimes) {
    EXPECT_EQ(panel_->nowPlayingdetailLabel()->text(), AppResources::text("ADD_MUSIC_FROM_LIB"));
    EXPECT_EQ(panel_->nowPlayingIndexLabel()->text(), "0/0");
    EXPECT_EQ(panel_->leftTimeLabel()->text(), "0:00");
    EXPECT_EQ(panel_->playProgress()->value(), 0);
    EXPECT_TRUE(panel_->showsNoArtwork());
    panel_->play();
    panel_->next();
    panel_->prev();
    EXPECT_EQ(player_->plays, 0);
    EXPECT_EQ(player_->state, MusicPlaybackState::Stopped);
}

// The picker is parented to the panel's screen; a cancel leaves the queue empty, while picking
// only b and pressing OK queues and starts just b.
TEST_F(MusicViewControllerTest, ThePickerOverTheScreenFillsTheList) {
    const std::vector<MusicSong> files = pick("ab");
    screen_.resize(360, 640);
    panel_->showPlayerWithFrame(QRect(0, 0, 360, 198), &screen_);
    panel_->mediaLib();
    QPointer<MusicPicker> picker = panel_->picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->parentWidget(), &screen_);
    // Waits for the scan of the Music folder to end before touching the picker's buttons.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->isScanning(); }, 5000));
    picker->cancelButton()->click();
    EXPECT_EQ(panel_->queue().count(), 0u) << "a cancel changes nothing";
    // The picker goes away after closing, which QPointer shows by turning null.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.isNull(); }, 2000));

    panel_->mediaLib();
    picker = panel_->picker();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker->isScanning(); }, 5000));
    picker->setPicked(files[1].path, true);
    picker->okButton()->click();
    ASSERT_EQ(panel_->queue().count(), 1u);
    EXPECT_EQ(loadedTitle(), "b");
    EXPECT_EQ(player_->state, MusicPlaybackState::Playing);
    EXPECT_EQ(panel_->nowPlayingIndexLabel()->text(), "1/1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.isNull(); }, 2000));
}

TEST_F(MusicViewControllerTest, TimeLine) {
    struct Case {
        double position, duration;
        int tagSeconds;
        const char *elapsed, *left;
        int progress;
    };
    // Progress counts thousandths of the length, and times are cut to whole seconds with elapsed
    // held within 0..length. At 5.7 of 125 s: 0:05, left 125 − 5 = 120 s is -2:00, and 5.7/125 ×
    // 1000 = 45.6 shows 45. At 131 of 125: 2:05, -0:00, 1000. At −2: 0:00, -2:05, 0.
    const Case cases[] = {
        {5.7, 125, 125, "0:05", "-2:00", 45},
        {0, 0, 0, "0:00", "0:00", 0},       // nothing known of the length yet
        {3, 0, 200, "0:03", "-3:17", 15},  // the tag's length until the file's is known
        {131, 125, 125, "2:05", "-0:00", 1000},
        {-2, 125, 125, "0:00", "-2:05", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Each case picks one song again so the tag length is that case's; position and duration
        // are set afterwards, because loading resets them to 0.
        panel_->updatePlayerQueueWithMediaCollection(pick("a", c.tagSeconds));
        player_->position = c.position;
        player_->duration = c.duration;
        // Called directly rather than waiting for the timer, so the labels reflect exactly the
        // values just set.
        panel_->updatePlayingTimeLine();
        EXPECT_EQ(panel_->currentTimeLabel()->text(), c.elapsed);
        EXPECT_EQ(panel_->leftTimeLabel()->text(), c.left);
        EXPECT_EQ(panel_->playProgress()->value(), c.progress);
    }
}

// The bar is 200 px wide and clicked at x = 50, a quarter of the way. With no song nothing moves;
// with a 120 s song the player seeks to 0.25 × 120 = 30 s, shown as 0:30 and progress 250.
TEST_F(MusicViewControllerTest, ClickingTheProgressBarSeeks) {
    panel_->playProgress()->resize(200, 6);
    QTest::mouseClick(panel_->playProgress(), Qt::LeftButton, {}, QPoint(50, 3));
    EXPECT_EQ(player_->position, 0) << "nothing to seek in";
    panel_->updatePlayerQueueWithMediaCollection(pick("a"));
    // Set after the pick, because loading resets the fake's duration to 0.
    player_->duration = 120;
    QTest::mouseClick(panel_->playProgress(), Qt::LeftButton, {}, QPoint(50, 3));
    EXPECT_DOUBLE_EQ(player_->position, 30);
    EXPECT_EQ(panel_->currentTimeLabel()->text(), "0:30");
    EXPECT_EQ(panel_->playProgress()->value(), 250);
}

// A finished song loads and plays the next, and title, artist and index follow it; at the end with
// repeat off the player stops and the index stays 3/3.
TEST_F(MusicViewControllerTest, TheDisplayFollowsTheSongThatPlays) {
    panel_->updatePlayerQueueWithMediaCollection(pick("abc"));
    EXPECT_EQ(loadedTitle(), "a");
    EXPECT_EQ(panel_->nowPlayingSongLabel()->text(), "Song a");
    player_->finishSong();
    EXPECT_EQ(loadedTitle(), "b");
    EXPECT_EQ(player_->state, MusicPlaybackState::Playing);
    EXPECT_EQ(panel_->nowPlayingSongLabel()->text(), "Song b");
    EXPECT_EQ(panel_->nowPlayingdetailLabel()->text(), "Artist b");
    EXPECT_EQ(panel_->nowPlayingIndexLabel()->text(), "2/3");
    player_->finishSong();
    player_->finishSong();
    EXPECT_EQ(player_->state, MusicPlaybackState::Stopped) << "the list ended with repeat none";
    EXPECT_EQ(panel_->nowPlayingIndexLabel()->text(), "3/3");
}

// repeatAction steps none, all, one. Prev at the first song does nothing with none, but wraps to
// the last with all; next from the last wraps to the first.
TEST_F(MusicViewControllerTest, RepeatAllWrapsBothWaysAndRepeatOnePlaysAgain) {
    panel_->updatePlayerQueueWithMediaCollection(pick("abc"));
    panel_->prev();
    EXPECT_EQ(loadedTitle(), "a") << "repeat none stops at the first";
    panel_->repeatAction();
    ASSERT_EQ(panel_->repeatMode(), MusicRepeatMode::All);
    panel_->prev();
    EXPECT_EQ(loadedTitle(), "c");
    EXPECT_EQ(panel_->nowPlayingIndexLabel()->text(), "3/3");
    panel_->next();
    EXPECT_EQ(loadedTitle(), "a");
    EXPECT_EQ(player_->state, MusicPlaybackState::Playing);

    panel_->repeatAction();
    ASSERT_EQ(panel_->repeatMode(), MusicRepeatMode::One);
    // With repeat one the finished song loads again, so the 40 s set here ends at 0.
    player_->position = 40;
    player_->finishSong();
    EXPECT_EQ(loadedTitle(), "a");
    EXPECT_EQ(player_->position, 0);
    EXPECT_EQ(player_->state, MusicPlaybackState::Playing);
}

// Without songs, shuffle only flips the flag and its image. With songs, any number of presses
// keeps b loaded once and at 30 s, while the index shows its place in the round.
TEST_F(MusicViewControllerTest, ShuffleKeepsTheSongOnAndWithoutSongsOnlyFlips) {
    panel_->shuffleAction();
    EXPECT_TRUE(panel_->isRound());
    EXPECT_EQ(panel_->shuffleImage(), "music_shuffleoff_click");
    EXPECT_EQ(player_->loads, 0);
    EXPECT_EQ(player_->plays, 0);
    panel_->shuffleAction();
    EXPECT_EQ(panel_->shuffleImage(), "music_shuffleoff_normal");

    panel_->updatePlayerQueueWithMediaCollection(pick("abcdef"));
    panel_->next();
    player_->position = 30;
    const int loads = player_->loads;
    // Two earlier presses left shuffle off, so three more leave it on.
    for (int press = 0; press < 3; ++press) {
        panel_->shuffleAction();
        EXPECT_EQ(loadedTitle(), "b");
        EXPECT_EQ(player_->loads, loads);
        EXPECT_EQ(player_->position, 30);
    }
    ASSERT_TRUE(panel_->isRound());
    // currentPosition is the place in the round order; the entry there is 1, b's index in the
    // picked order.
    const std::size_t place = *panel_->queue().currentPosition();
    EXPECT_EQ(panel_->nowPlayingIndexLabel()->text(), QString("%1/6").arg(place + 1));
    EXPECT_EQ(panel_->queue().roundOrder()[place], 1u);
}

// Picking with shuffle on starts at the round's first entry, shown 1/8; a round beginning with 3
// loads d.
TEST_F(MusicViewControllerTest, PickingWhileShuffleIsOnStartsTheRoundOrder) {
    panel_->shuffleAction();
    panel_->updatePlayerQueueWithMediaCollection(pick("abcdefgh"));
    const std::size_t first = panel_->queue().roundOrder().front();
    EXPECT_EQ(loadedTitle(), QString(QChar('a' + static_cast<int>(first))));
    EXPECT_EQ(panel_->nowPlayingIndexLabel()->text(), "1/8");
    panel_->updatePlayerQueueWithMediaCollection({});
    EXPECT_EQ(panel_->queue().count(), 8u) << "an empty pick keeps the list";
}

// The panel moves past songs whose play fails: with a and b broken it lands on c, and the toast
// names the last failure, Song b.
TEST_F(MusicViewControllerTest, ASongThatCannotPlayIsSkippedWithAToast) {
    std::vector<MusicSong> songs = pick("abc");
    player_->broken = {songs[0].path, songs[1].path};
    panel_->updatePlayerQueueWithMediaCollection(songs);
    EXPECT_EQ(loadedTitle(), "c");
    EXPECT_EQ(player_->state, MusicPlaybackState::Playing);
    EXPECT_EQ(PromptView::promtViewInstance().text(), AppResources::format("MUSIC_CANNOT_PLAY", "Song b"));

    // Nothing playable at all ends in a stopped player, not a loop.
    player_->broken.insert(songs[2].path);
    // Repeat all lets next wrap round; even so, with all three broken the panel must end stopped.
    panel_->repeatAction();  // repeat all
    panel_->next();
    EXPECT_EQ(player_->state, MusicPlaybackState::Stopped);
    // The prompt is reached through a static accessor, so it is dismissed before the test ends.
    PromptView::promtViewInstance().dismissPromtView();
}

TEST_F(MusicViewControllerTest, ButtonImages) {
    const std::pair<float, const char*> volumes[] = {{0.5f, "sound2"}, {1.0f, "sound3"}, {0.2f, "sound0"}, {0.0f, "sound0"}};
    for (const auto& [volume, image] : volumes) {
        // Each level also has to reach the player, checked on the next lines.
        panel_->changeVolume(volume);
        EXPECT_EQ(panel_->volumeImage(), image) << volume;
        EXPECT_FLOAT_EQ(player_->volume(), volume);
    }
    const char* repeats[] = {"music_repeat_default", "music_repeat_all", "music_repeat_one", "music_repeat_default"};
    // The image is checked before each press, so four checks cover none, all, one and none again.
    for (const char* image : repeats) {
        EXPECT_EQ(panel_->repeatImage(), image);
        panel_->repeatAction();
    }
    EXPECT_EQ(panel_->playImage(), "music_play");
    panel_->updatePlayerQueueWithMediaCollection(pick("a"));
    EXPECT_EQ(panel_->playImage(), "music_pause");
    // Space on the panel toggles pause; once paused the button shows play, and its accessible name
    // says play too.
    QTest::keyClick(panel_.get(), Qt::Key_Space);
    EXPECT_EQ(player_->state, MusicPlaybackState::Paused);
    EXPECT_EQ(panel_->playImage(), "music_play");
    EXPECT_EQ(panel_->playBtn()->accessibleName(), AppResources::text("MUSIC_PLAY"));
}

// The time-line timer runs only while the panel is on screen and playing. Hiding passes through
// kHiding to kHidden and detaches the panel from the screen, with the music still playing.
TEST_F(MusicViewControllerTest, ShowHideAndTheTimeLineTimer) {
    screen_.resize(360, 640);
    panel_->updatePlayerQueueWithMediaCollection(pick("ab"));
    EXPECT_FALSE(panel_->timeLineRunning()) << "not on screen";
    panel_->showPlayerWithFrame(QRect(0, 0, 360, 198), &screen_);
    EXPECT_EQ(panel_->tag(), ZVMusicViewController::kShown);
    EXPECT_EQ(panel_->parentWidget(), &screen_);
    EXPECT_TRUE(panel_->timeLineRunning());
    panel_->play();  // pause
    EXPECT_FALSE(panel_->timeLineRunning());
    panel_->play();
    EXPECT_TRUE(panel_->timeLineRunning());

    panel_->hide();
    panel_->showPlayerWithFrame(QRect(0, 0, 360, 198), &screen_);
    EXPECT_EQ(panel_->tag(), ZVMusicViewController::kHiding) << "showing waits for the hide to end";
    EXPECT_FALSE(panel_->timeLineRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel_->tag() == ZVMusicViewController::kHidden; }, 2000));
    EXPECT_EQ(panel_->parentWidget(), nullptr);
    EXPECT_EQ(player_->state, MusicPlaybackState::Playing) << "the music goes on";
}

// Sets shuffle, repeat all, volume 0.4, the second song and 17.5 s into it, then destroys the
// panel and makes a new one; all of it comes back except playback. The index, 2/4, is the place in
// the round.
TEST_F(MusicViewControllerTest, ThePickedSongsAndThePlaceInThemOutliveTheProcess) {
    panel_->shuffleAction();
    panel_->repeatAction();
    panel_->changeVolume(0.4f);
    panel_->updatePlayerQueueWithMediaCollection(pick("abcd"));
    panel_->next();
    player_->position = 17.5;
    const std::vector<std::size_t> round = panel_->queue().roundOrder();
    const QString playing = player_->source;
    panel_.reset();

    make();
    EXPECT_EQ(panel_->queue().count(), 4u);
    EXPECT_EQ(panel_->queue().roundOrder(), round);
    EXPECT_TRUE(panel_->isRound());
    EXPECT_EQ(panel_->repeatMode(), MusicRepeatMode::All);
    EXPECT_EQ(player_->source, playing);
    EXPECT_DOUBLE_EQ(player_->position, 17.5);
    EXPECT_FLOAT_EQ(player_->volume(), 0.4f);
    EXPECT_EQ(player_->state, MusicPlaybackState::Stopped) << "nothing starts by itself";
    EXPECT_EQ(panel_->nowPlayingIndexLabel()->text(), "2/4");

    // A song deleted meanwhile drops out and the list starts over.
    QFile::remove(playing);
    panel_.reset();
    make();
    EXPECT_EQ(panel_->queue().count(), 3u);
    // Only the count is checked, not which place is current.
    EXPECT_EQ(panel_->nowPlayingIndexLabel()->text().right(2), "/3");
}

// Listens to the player's announcements on the bus.
class PropertiesRecorder : public QObject {
    Q_OBJECT
public slots:
    // Keeps the last value of each Player property announced; QVariantMap::insert replaces a key
    // seen again, and other interfaces are ignored.
    void changed(const QString& interface, const QVariantMap& properties, const QStringList&) {
        if (interface == "org.mpris.MediaPlayer2.Player") seen.insert(properties);
    }

public:
    QVariantMap seen;
};

// Runs a private session bus, publishes the panel on one connection and drives it from another
// through MPRIS Player calls and property reads, as media keys or desktop controls would, then
// checks the PropertiesChanged announcements.
TEST_F(MusicViewControllerTest, MediaKeysAndDesktopControlsReachThePanelOverMpris) {
    QProcess bus;
    // --print-address=1 writes the new bus's address to standard output, read as the first line
    // below; a machine without dbus-daemon skips the test.
    bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!bus.waitForStarted(5000)) GTEST_SKIP() << "no dbus-daemon";
    ASSERT_TRUE(bus.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    {
        // Two named connections to one bus, so calls really pass through the daemon between
        // service and client.
        QDBusConnection service = QDBusConnection::connectToBus(address, "music-service");
        QDBusConnection client = QDBusConnection::connectToBus(address, "music-client");
        ASSERT_TRUE(service.isConnected() && client.isConnected());
        panel_->updatePlayerQueueWithMediaCollection(pick("abc"));
        panel_->publishOn(service);
        ASSERT_NE(panel_->mpris(), nullptr);
        const QString name = panel_->mpris()->serviceName();
        // Here the service name is the prefix itself, with nothing added.
        EXPECT_EQ(name, MusicMpris::kServicePrefix);
        PropertiesRecorder recorder;
        ASSERT_TRUE(client.connect(name, MusicMpris::kObjectPath, "org.freedesktop.DBus.Properties",
                                   "PropertiesChanged", &recorder,
                                   SLOT(changed(QString, QVariantMap, QStringList))));

        const auto call = [&](const QString& method) {
            QDBusMessage message =
                QDBusMessage::createMethodCall(name, MusicMpris::kObjectPath, "org.mpris.MediaPlayer2.Player", method);
            // BlockWithGui keeps the event loop running while waiting, which the service in this
            // same thread needs in order to answer.
            return client.call(message, QDBus::BlockWithGui, 5000);
        };
        const auto property = [&](const QString& key) {
            QDBusMessage get = QDBusMessage::createMethodCall(name, MusicMpris::kObjectPath,
                                                              "org.freedesktop.DBus.Properties", "Get");
            get << QString("org.mpris.MediaPlayer2.Player") << key;
            const QDBusMessage reply = client.call(get, QDBus::BlockWithGui, 5000);
            // Properties.Get wraps its value in a D-Bus variant, unwrapped here.
            return reply.arguments().value(0).value<QDBusVariant>().variant();
        };

        EXPECT_EQ(call("Next").type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(loadedTitle(), "b");
        EXPECT_EQ(property("PlaybackStatus").toString(), "Playing");
        const QVariantMap metadata = qdbus_cast<QVariantMap>(property("Metadata"));
        EXPECT_EQ(metadata.value("xesam:title").toString(), "Song b");
        // MPRIS gives lengths in microseconds: the 125 s tag length is 125,000,000.
        EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 125 * 1000000LL);
        // Cleared so the wait below sees only what PlayPause caused.
        recorder.seen.clear();
        call("PlayPause");
        EXPECT_EQ(player_->state, MusicPlaybackState::Paused);
        // Announcements arrive asynchronously, so they are waited for, not checked at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.seen.value("PlaybackStatus") == "Paused"; }, 5000));
        call("Previous");
        EXPECT_EQ(loadedTitle(), "a");
        EXPECT_EQ(panel_->nowPlayingSongLabel()->text(), "Song a");
        // A song that follows at the end of one is announced too.
        recorder.seen.clear();
        // Finishing a goes on to b without any bus call, and the new Metadata must still be
        // announced.
        player_->finishSong();
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.seen.contains("Metadata"); }, 5000));
        const QVariantMap announced = qdbus_cast<QVariantMap>(recorder.seen.value("Metadata"));
        EXPECT_EQ(announced.value("xesam:title").toString(), "Song b");

        // Publishing on a connection that is not open takes the MPRIS object down.
        panel_->publishOn(QDBusConnection(QString()));
        EXPECT_EQ(panel_->mpris(), nullptr);
    }
    // Named connections stay registered until removed by name; the copies in the block above are
    // already gone.
    QDBusConnection::disconnectFromBus("music-service");
    QDBusConnection::disconnectFromBus("music-client");
    bus.kill();
    bus.waitForFinished();
}

// The workouts screen's music button shows the panel and hides it again; a row tap or the
// flip to the history hides it too.
TEST_F(MusicViewControllerTest, TheWorkoutsScreenShowsAndHidesThePanel) {
    storeSignedInProfile("amy@example.org", "amy");
    auto* workouts = qobject_cast<WorkoutsViewController*>(launch().workoutsNavVC()->topViewController());
    ASSERT_NE(workouts, nullptr);
    // The panel is made on the first tap of the music button, so none exists yet.
    EXPECT_EQ(workouts->musicVC(), nullptr);
    // Reads musicVC on each call, which is only valid once the first tap has created it.
    const auto hidden = [&] { return workouts->musicVC()->tag() == ZVMusicViewController::kHidden; };
    // Three ways to hide the shown panel: the music button again, a tap on row 4, and
    // setupCurrentView. Each is tried after showing the panel anew.
    const std::function<void()> hiders[] = {
        [&] { workouts->musicBarButton()->click(); },
        [&] { workouts->tableViewDidSelectRowAtIndexPath(4); },
        [&] { workouts->setupCurrentView(); },
    };
    for (const auto& hideIt : hiders) {
        workouts->musicBarButton()->click();
        ASSERT_NE(workouts->musicVC(), nullptr);
        EXPECT_EQ(workouts->musicVC()->tag(), ZVMusicViewController::kShown);
        // While shown, the panel is a child of the workouts screen.
        EXPECT_EQ(workouts->musicVC()->parentWidget(), workouts);
        hideIt();
        EXPECT_EQ(workouts->musicVC()->tag(), ZVMusicViewController::kHiding);
        // Waits for the hide to finish before the next round shows the panel again.
        ASSERT_TRUE(QTest::qWaitFor(hidden, 2000));
    }
    EXPECT_EQ(workouts->hilightingType(), 0);
}

}  // namespace
}  // namespace zv::app

#include "MusicViewControllerTest.moc"
