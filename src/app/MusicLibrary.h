#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

#include "app/MusicSong.h"

namespace zv::app {

// The user's music folder read into songs: every mp3, ogg, oga, opus, flac, m4a and wav file
// under it, with title, artist, length and lyrics from the tags. What a scan read is kept in
// a cache file by path and modification time, so the next scan reads only changed files.
// A scan blocks; the picker runs it off the UI thread.
class MusicLibrary {
public:
    // The cache lives in the given file; an unreadable cache is read as empty.
    explicit MusicLibrary(QString cacheFile);

    // The desktop's music folder ($XDG_MUSIC_DIR).
    static QString defaultFolder();
    static bool isMusicFile(const QString& path);

    // The folder's songs ordered by path; none when the folder is missing or holds none.
    std::vector<MusicSong> scan(const QString& folder);
    // How many songs the last scan read from their files rather than from the cache.
    int filesRead() const { return filesRead_; }

    // One file's song; a file the tags cannot be read from is a song named after the file,
    // so it can still be picked and turned down by the player.
    static MusicSong readSong(const QString& path);
    // The artwork in the file's tags, else a "cover.jpg" or "folder.jpg" beside it.
    static QImage readArtwork(const QString& path);

private:
    QString cacheFile_;
    int filesRead_ = 0;
};

}  // namespace zv::app
