/*
 * Drives QtMusicPlayer on the machine's real Qt Multimedia backend. A Recorder delegate counts the
 * finish and failure callbacks. Each test is skipped when no backend exists, and the playback test
 * is also skipped without an audio output. One test plays a generated one-second WAV to its end
 * and expects exactly one finish and a duration close to a second. The other gives a corrupt file
 * and a missing file and expects exactly one failure each, with the player stopped.
 */
#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>

#include "MusicFiles.h"
#include "app/QtMusicPlayer.h"

namespace zv::app {
namespace {

// Counts the delegate's callbacks and keeps the latest failure reason, so a failure can be
// printed.
struct Recorder final : MusicPlayerDelegate {
    void musicPlayerDidFinishSong() override { ++finished; }
    void musicPlayerDidFail(const QString& why) override {
        ++failed;
        reason = why;
    }
    int finished = 0;
    int failed = 0;
    QString reason;
};

// The real backend, where the machine has one to play through.
class QtMusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body, so the delegate is set only for tests that run.
        if (!QMediaPlayer().isAvailable()) GTEST_SKIP() << "no multimedia backend";
        player_.setDelegate(&recorder_);
    }

    // Members are destroyed in reverse order: the player goes first, before its delegate and
    // before the directory deletes the files it played.
    QTemporaryDir directory_;
    Recorder recorder_;
    QtMusicPlayer player_;
};

TEST_F(QtMusicPlayerTest, PlaysAGeneratedSongToItsEnd) {
    if (QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "no audio output";
    const QString path = directory_.filePath("tone.wav");
    ASSERT_TRUE(zv::testing::writeWav(path, 1.0));
    player_.setSource(path);
    player_.play();
    // The wait ends on either outcome, so a failure shows its reason instead of a bare timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder_.finished > 0 || recorder_.failed > 0; }, 15000));
    EXPECT_EQ(recorder_.failed, 0) << recorder_.reason.toStdString();
    EXPECT_EQ(recorder_.finished, 1);
    // The tone was written as one second long, and the reported duration may differ by up to 0.05.
    EXPECT_NEAR(player_.playbackDuration(), 1.0, 0.05);
}

TEST_F(QtMusicPlayerTest, AFileThatCannotPlayFailsOnce) {
    const QString corrupt = directory_.filePath("broken.mp3");
    ASSERT_TRUE(zv::testing::writeCorrupt(corrupt));
    for (const QString& path : {corrupt, directory_.filePath("gone.ogg")}) {
        SCOPED_TRACE(path.toStdString());
        // The counters are reset for each path, so each failure is counted on its own.
        recorder_ = Recorder();
        player_.setSource(path);
        player_.play();
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder_.failed > 0; }, 15000));
        // The extra 200 ms gives a second failure callback time to arrive before the count is
        // checked.
        QTest::qWait(200);
        EXPECT_EQ(recorder_.failed, 1);
        EXPECT_EQ(player_.playbackState(), MusicPlaybackState::Stopped);
    }
}

}  // namespace
}  // namespace zv::app
