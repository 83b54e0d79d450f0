/*
 * Drives MusicPicker over folders of generated songs and records what it tells its delegate.
 * open() builds a picker for a folder, with its scan cache in the temporary directory and a plain
 * widget as parent, sets the recorder as delegate and waits up to five seconds for the scan to
 * end, so each test starts on a finished list. The tests cover filtering, the order of picked
 * songs and the status text when a folder has nothing to pick.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "MusicFiles.h"
#include "app/AppResources.h"
#include "app/MusicPicker.h"

namespace zv::app {
namespace {

struct PickRecorder final : MusicPickerDelegate {
    // Every answer is counted; a pick keeps the songs in the order given, and a cancel also counts
    // in cancels.
    void mediaPickerDidPickMediaItems(MusicPicker*, std::vector<MusicSong> songs) override {
        picked = std::move(songs);
        ++answers;
    }
    void mediaPickerDidCancel(MusicPicker*) override { ++answers; ++cancels; }
    std::vector<MusicSong> picked;
    int answers = 0;
    int cancels = 0;
};

class MusicPickerTest : public ::testing::Test {
protected:
    std::unique_ptr<MusicPicker> open(const QString& folder) {
        auto picker = std::make_unique<MusicPicker>(folder, directory_.filePath("cache"), &screen_);
        picker->setDelegate(&recorder_);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !picker->isScanning(); }, 5000));
        return picker;
    }

    QTemporaryDir directory_;
    QWidget screen_;
    PickRecorder recorder_;
};

TEST_F(MusicPickerTest, FilterAndPickInTickingOrder) {
    const QString music = directory_.filePath("Music");
    QDir().mkpath(music);
    ASSERT_TRUE(zv::testing::writeSong(music + "/1.wav", "Sunrise", "Ava Lind"));
    ASSERT_TRUE(zv::testing::writeSong(music + "/2.wav", "Tempo", "Bo Gren"));
    ASSERT_TRUE(zv::testing::writeSong(music + "/3.wav", "Stride", "Ava Lind"));
    std::unique_ptr<MusicPicker> picker = open(music);
    EXPECT_EQ(picker->visiblePaths().size(), 3);
    // The lower-case filter keeps both songs whose artist starts with Ava, so matching ignores
    // case; the order stays by path.
    picker->setFilter("ava");
    EXPECT_EQ(picker->visiblePaths(), QStringList({music + "/1.wav", music + "/3.wav"}));
    // Ticks 3, 2 and 1, then unticks 2, which the filter hides; the pick comes back in ticking
    // order, 3 before 1.
    picker->setPicked(music + "/3.wav", true);
    picker->setPicked(music + "/2.wav", true);
    picker->setPicked(music + "/1.wav", true);
    picker->setPicked(music + "/2.wav", false);
    picker->okButton()->click();
    ASSERT_EQ(recorder_.picked.size(), 2u);
    EXPECT_EQ(recorder_.picked[0].title, "Stride");
    EXPECT_EQ(recorder_.picked[1].title, "Sunrise");
    // Escape on the picker answers as a cancel.
    QTest::keyClick(picker.get(), Qt::Key_Escape);
    EXPECT_EQ(recorder_.cancels, 1);
}

TEST_F(MusicPickerTest, SaysWhyThereIsNothingToPick) {
    const QString empty = directory_.filePath("Empty");
    QDir().mkpath(empty);
    const std::pair<QString, const char*> cases[] = {
        {empty, "MUSIC_FOLDER_EMPTY"},
        {directory_.filePath("Nowhere"), "MUSIC_FOLDER_MISSING"},
    };
    for (const auto& [folder, key] : cases) {
        std::unique_ptr<MusicPicker> picker = open(folder);
        // Each case's status is the resource text for its key, formatted with the folder path.
        EXPECT_EQ(picker->statusText(), AppResources::format(key, folder)) << key;
        picker->cancelButton()->click();
    }
    // Both pickers answered by cancel and nothing was ever picked.
    EXPECT_EQ(recorder_.cancels, 2);
    EXPECT_TRUE(recorder_.picked.empty());
}

}  // namespace
}  // namespace zv::app
