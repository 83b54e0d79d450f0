// The music picker's folder scan over a generated library: tagged WAV files in artist and
// album folders, half of them with a 300x300 cover in the tags.
//   cold: no scan cache, every file's tags read (the files themselves are in the page cache);
//   cached: the same folder again, answered from the cache by path and modification time;
//   one changed: the cache with one file retagged.
// Usage: music_scan_bench [FILES]   (default 300); prints the median of 5 runs of each.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "MusicFiles.h"
#include "app/MusicLibrary.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <typename Run>
double median(Run run) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) times.push_back(run());
    std::sort(times.begin(), times.end());
    return times[2];
}

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 300;
    QTemporaryDir directory;
    const QString music = directory.filePath("Music");
    QImage cover(300, 300, QImage::Format_RGB32);
    cover.fill(QColor(200, 90, 40));
    for (int i = 0; i < files; ++i) {
        const QString folder = QString("%1/Artist %2/Album %3").arg(music).arg(i / 40).arg(i / 10);
        QDir().mkpath(folder);
        const QString path = QString("%1/%2 Song.wav").arg(folder).arg(i % 10 + 1, 2, 10, QChar('0'));
        if (!zv::testing::writeSong(path, QString("Song %1").arg(i), QString("Artist %1").arg(i / 40), 0.5,
                                    i % 2 ? cover : QImage())) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QString cache = directory.filePath("scan-cache");
    std::size_t found = 0;
    const double cold = median([&] {
        QFile::remove(cache);
        zv::app::MusicLibrary library(cache);
        const auto start = Clock::now();
        found = library.scan(music).size();
        return msSince(start);
    });
    const double cached = median([&] {
        zv::app::MusicLibrary library(cache);
        const auto start = Clock::now();
        library.scan(music);
        return msSince(start);
    });
    const QString retagged = QString("%1/Artist 0/Album 0/01 Song.wav").arg(music);
    int round = 0;
    const double oneChanged = median([&] {
        zv::testing::tagWav(retagged, QString("Song 0 take %1").arg(++round), "Artist 0", "");
        const auto path = std::filesystem::path(retagged.toStdString());
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(round));
        zv::app::MusicLibrary library(cache);
        const auto start = Clock::now();
        library.scan(music);
        return msSince(start);
    });
    std::printf("music scan of %zu files: cold %.1f ms, cached %.1f ms, one changed %.1f ms\n", found, cold, cached,
                oneChanged);
    return 0;
}
