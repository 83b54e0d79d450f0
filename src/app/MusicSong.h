#pragma once

#include <QString>

namespace zv::app {

// A song of the user's music library as its tags tell it. The artwork is read only for the
// song on show, so a library listing stays small.
struct MusicSong {
    QString path;
    QString title;
    QString artist;
    QString lyrics;
    int durationSeconds = 0;

    bool operator==(const MusicSong&) const = default;
};

}  // namespace zv::app
