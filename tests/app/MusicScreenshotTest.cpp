/*
 * Takes pictures of the music panel over the workouts screen and of the library picker at two
 * window sizes. makeMusic writes four two-second songs sharing one gradient cover, and a saved
 * queue of them is put into user defaults before launch so the panel opens with it. For each size
 * the music button opens the panel, a picker with two ticked songs and a picker on a missing
 * folder are shown over the workouts screen and pictured, and a second press closes the panel,
 * which must reach the hidden state before the next size starts.
 */
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTest>

#include "MusicFiles.h"
#include "ShellFixture.h"
#include "app/AppResources.h"
#include "app/MusicPicker.h"
#include "app/WorkoutsViewController.h"
#include "platform/UserDefaults.h"

namespace zv::app {
namespace {

// Pictures of the music panel over the workouts screen and of the library picker.
class MusicScreenshotTest : public testing::ShellFixture {
protected:
    // A narrow and a wide window; every picture is saved once per size.
    static constexpr QSize kSizes[] = {{360, 720}, {1024, 700}};

    QString makeMusic() {
        const QString music = QString::fromStdString(directory_) + "/Music";
        QDir().mkpath(music);
        QImage cover(300, 300, QImage::Format_RGB32);
        QPainter painter(&cover);
        // A diagonal gradient between two colours, used as every song's cover.
        QLinearGradient gradient(0, 0, 300, 300);
        gradient.setColorAt(0, QColor(255, 120, 40));
        gradient.setColorAt(1, QColor(120, 30, 160));
        painter.fillRect(cover.rect(), gradient);
        painter.end();
        const std::tuple<const char*, const char*, const char*> songs[] = {
            {"01 Morning Run.wav", "Morning Run", "Ava Lind"},
            {"02 Hill Climb.wav", "Hill Climb", "Bo Gren"},
            {"03 Cool Down.wav", "Cool Down", "Ava Lind"},
            {"04 Long Road.wav", "Long Road", "Chen Yu"},
        };
        for (const auto& [file, title, artist] : songs) {
            EXPECT_TRUE(zv::testing::writeSong(music + "/" + file, title, artist, 2.0, cover));
        }
        return music;
    }

    void save(QWidget* window, const QSize& size, const QString& name) {
        window->resize(size);
        QCoreApplication::processEvents();
        // Waits the panel's animation time plus 100 ms so the picture shows the end state.
        QTest::qWait(ZVMusicViewController::kAnimationMilliseconds + 100);
        const QString file = testing::screenshotPath(size, name);
        ASSERT_TRUE(window->grab().save(file)) << file.toStdString();
    }
};

TEST_F(MusicScreenshotTest, PanelAndPicker) {
    const QString music = makeMusic();
    // The panel comes back with what was picked before, without playing.
    QJsonArray paths;
    // Paths in file-name order, so index 1 is the second song.
    for (const QString& name : QDir(music).entryList({"*.wav"}, QDir::Files, QDir::Name)) paths.append(music + "/" + name);
    // The saved queue holds the paths, current 1, repeat 3 and volume 0.6, stored as compact JSON
    // under the panel's defaults key.
    const QJsonObject saved{{"songs", paths}, {"current", 1}, {"repeat", 3}, {"volume", 0.6}};
    platform::UserDefaults::standardUserDefaults().setObject(
        QJsonDocument(saved).toJson(QJsonDocument::Compact).toStdString(), ZVMusicViewController::kQueueDefaultsKey);

    storeSignedInProfile("amy@example.org", "amy");
    Zelvan_FitnessAppDelegate& delegate = launch();
    auto* workouts = qobject_cast<WorkoutsViewController*>(delegate.workoutsNavVC()->topViewController());
    ASSERT_NE(workouts, nullptr);
    for (const QSize& size : kSizes) {
        delegate.window()->resize(size);
        QCoreApplication::processEvents();
        // The first press at each size opens the panel.
        workouts->musicBarButton()->click();
        save(delegate.window(), size, "music-panel");

        // This picker has its own scan cache and the workouts screen as parent; it is shown only
        // after its scan ends and the third, then the first song is ticked.
        MusicPicker picker(music, QString::fromStdString(directory_) + "/scan-cache", workouts);
        picker.setPrompt(AppResources::text("MEDIA_PICLER_TITLE"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.isScanning(); }, 5000));
        picker.setPicked(paths[2].toString(), true);
        picker.setPicked(paths[0].toString(), true);
        picker.show();
        save(delegate.window(), size, "music-picker");
        picker.hide();

        // A folder that does not exist and an empty cache path, pictured as the no-folder state.
        MusicPicker empty(QString::fromStdString(directory_) + "/No Music", QString(), workouts);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !empty.isScanning(); }, 5000));
        empty.show();
        save(delegate.window(), size, "music-picker-no-folder");
        empty.hide();

        // The second press closes the panel; up to two seconds are allowed to reach kHidden before
        // the next size.
        workouts->musicBarButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return workouts->musicVC()->tag() == ZVMusicViewController::kHidden; }, 2000));
    }
}

}  // namespace
}  // namespace zv::app
