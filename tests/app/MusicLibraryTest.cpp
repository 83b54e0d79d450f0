/*
 * Checks MusicLibrary against a temporary folder of generated music: a scan reads tags or falls
 * back to file names, artwork comes from the tags or from a folder picture, and a cache file lets
 * a later scan skip unchanged files. The fixture constructor builds the folder inside a fresh
 * QTemporaryDir before every test, so tests share no files. The cache path lies in the same
 * directory and is handed to each MusicLibrary, so two libraries can share one cache; the tests
 * compare songs field by field and read the filesRead counter.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <filesystem>

#include "MusicFiles.h"
#include "app/MusicLibrary.h"

namespace zv::app {
namespace {

// A solid-colour square of side pixels; the artwork test reads single pixels back.
QImage square(QColor colour, int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A music folder of generated files: tagged with and without artwork, untagged beside a
// cover picture, a corrupt one, and files that are no music.
class MusicLibraryTest : public ::testing::Test {
protected:
    MusicLibraryTest() {
        const QString root = music();
        // mkpath also creates Album on the way.
        QDir().mkpath(root + "/Album/Disc 2");
        QDir().mkpath(root + "/Loose");
        // Two seconds, with lyrics and a 300-pixel red cover written into its tag.
        EXPECT_TRUE(zv::testing::writeWav(root + "/Album/01.wav", 2.0));
        EXPECT_TRUE(zv::testing::tagWav(root + "/Album/01.wav", "Morning Run", "Ava Lind", "Up the hill we go",
                                        square(Qt::red, 300)));
        // Upper-case extension; written with an empty artist, then retagged with lyrics and no
        // cover, so neither it nor its folder has artwork.
        EXPECT_TRUE(zv::testing::writeSong(root + "/Album/Disc 2/02.WAV", "Cool Down", "", 1.0));
        EXPECT_TRUE(zv::testing::tagWav(root + "/Album/Disc 2/02.WAV", "Cool Down", "", "Slow now"));
        // FLAC with only stream information: 3 seconds at 8000 Hz is 24000 samples, plus a green
        // 120-pixel cover.
        EXPECT_TRUE(zv::testing::writeFlac(root + "/Album/Disc 2/03.flac", 3.0, "Stretch", "Bo Gren",
                                           square(Qt::green, 120)));
        // No tag at all, beside a blue folder picture.
        EXPECT_TRUE(zv::testing::writeWav(root + "/Loose/untitled take.wav", 1.0));
        EXPECT_TRUE(square(Qt::blue, 50).save(root + "/Loose/Folder.jpg"));
        // A music extension on bytes no decoder reads.
        EXPECT_TRUE(zv::testing::writeCorrupt(root + "/Loose/broken.mp3"));
        // Opening for writing creates an empty text file, which the scan must skip; it closes when
        // notes goes out of scope.
        QFile notes(root + "/Loose/notes.txt");
        EXPECT_TRUE(notes.open(QIODevice::WriteOnly));
    }

    QString music() const { return directory_.path() + "/Music"; }
    // A file path, not a folder; the cache test later overwrites it.
    QString cache() const { return directory_.path() + "/cache/scan"; }

    QTemporaryDir directory_;
};

TEST_F(MusicLibraryTest, ScanReadsTagsAndKeepsFilesWithout) {
    MusicLibrary library(cache());
    const std::vector<MusicSong> songs = library.scan(music());
    // Five songs: the text file and the folder picture are left out, while the corrupt file is
    // kept.
    ASSERT_EQ(songs.size(), 5u);
    // Expected in path order; files without tags take their file name without extension as title,
    // and the corrupt file a duration of 0.
    const MusicSong expected[] = {
        {music() + "/Album/01.wav", "Morning Run", "Ava Lind", "Up the hill we go", 2},
        {music() + "/Album/Disc 2/02.WAV", "Cool Down", "", "Slow now", 1},
        {music() + "/Album/Disc 2/03.flac", "Stretch", "Bo Gren", "", 3},
        {music() + "/Loose/broken.mp3", "broken", "", "", 0},
        {music() + "/Loose/untitled take.wav", "untitled take", "", "", 1},
    };
    for (std::size_t i = 0; i < songs.size(); ++i) {
        SCOPED_TRACE(expected[i].path.toStdString());
        EXPECT_EQ(songs[i].path, expected[i].path);
        EXPECT_EQ(songs[i].title, expected[i].title);
        EXPECT_EQ(songs[i].artist, expected[i].artist);
        EXPECT_EQ(songs[i].lyrics, expected[i].lyrics);
        EXPECT_EQ(songs[i].durationSeconds, expected[i].durationSeconds);
    }
    // All five were read from disk, as no cache existed yet.
    EXPECT_EQ(library.filesRead(), 5);
}

TEST_F(MusicLibraryTest, ArtworkFromTheTagsElseTheFolderPicture) {
    EXPECT_EQ(MusicLibrary::readArtwork(music() + "/Album/01.wav").size(), QSize(300, 300));
    EXPECT_EQ(MusicLibrary::readArtwork(music() + "/Album/01.wav").pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(MusicLibrary::readArtwork(music() + "/Album/Disc 2/03.flac").pixelColor(10, 10), QColor(Qt::green));
    // The untagged song has no picture of its own, so the Folder.jpg beside it is used; JPEG is
    // lossy, hence ranges instead of an exact colour.
    const QColor folderPicture = MusicLibrary::readArtwork(music() + "/Loose/untitled take.wav").pixelColor(10, 10);
    EXPECT_GT(folderPicture.blue(), 240);  // a JPEG's blue
    EXPECT_LT(folderPicture.red(), 16);
    // No tag picture and no folder picture gives a null image, as does a file that does not exist.
    EXPECT_TRUE(MusicLibrary::readArtwork(music() + "/Album/Disc 2/02.WAV").isNull());
    EXPECT_TRUE(MusicLibrary::readArtwork(music() + "/nowhere.mp3").isNull());
}

TEST_F(MusicLibraryTest, ASecondScanReadsOnlyWhatChanged) {
    // This library is a temporary; only its cache file is left for the next one.
    const std::vector<MusicSong> first = MusicLibrary(cache()).scan(music());
    MusicLibrary library(cache());
    EXPECT_EQ(library.scan(music()), first);
    // Nothing is read, as every file matches the cache.
    EXPECT_EQ(library.filesRead(), 0);

    const QString retagged = music() + "/Album/Disc 2/02.WAV";
    ASSERT_TRUE(zv::testing::tagWav(retagged, "Cool Down (Live)", "Ava Lind", ""));
    // Moves the modification time two seconds on so the retagged file differs from what the cache
    // recorded even where file times are coarse.
    std::filesystem::last_write_time(retagged.toStdString(),
                                     std::filesystem::last_write_time(retagged.toStdString()) + std::chrono::seconds(2));
    ASSERT_TRUE(QFile::remove(music() + "/Loose/broken.mp3"));
    const std::vector<MusicSong> second = library.scan(music());
    // Only the retagged file is read again; the removed file drops out, leaving four songs with
    // 02.WAV second in path order.
    EXPECT_EQ(library.filesRead(), 1);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[1].title, "Cool Down (Live)");

    // A cache that is no cache is read as none.
    QFile spoiled(cache());
    ASSERT_TRUE(spoiled.open(QIODevice::WriteOnly));
    spoiled.write("not a cache");
    spoiled.close();
    // Junk in the cache file gives the same songs, but all four files are read as though no cache
    // existed.
    EXPECT_EQ(library.scan(music()), second);
    EXPECT_EQ(library.filesRead(), 4);
}

TEST_F(MusicLibraryTest, MissingOrEmptyFolderHasNoSongs) {
    MusicLibrary library(cache());
    // A missing folder, an empty path and an empty folder all give no songs.
    EXPECT_TRUE(library.scan(directory_.path() + "/nowhere").empty());
    EXPECT_TRUE(library.scan(QString()).empty());
    QDir().mkpath(directory_.path() + "/empty");
    EXPECT_TRUE(library.scan(directory_.path() + "/empty").empty());
}

}  // namespace
}  // namespace zv::app
