#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <random>
#include <vector>

#include "app/MusicSong.h"

namespace zv::app {

// The player's repeat modes, numbered as the panel has always stored them.
enum class MusicRepeatMode { Default = 0, None = 1, One = 2, All = 3 };

// The songs the user picked, in picking order and in a random ("round") order made when
// they were picked, and which of them is the current song. The current order is the round
// order while shuffle is on. The current song is kept when shuffle is turned either way.
class MusicQueue {
public:
    MusicQueue();
    // A queue whose random orders repeat, for tests and for restoring a saved queue.
    explicit MusicQueue(std::uint32_t seed);

    // Replaces both orders and makes the first song of the current order current. An empty
    // list changes nothing and answers false.
    bool setSongs(std::vector<MusicSong> songs);
    // Restores a saved queue; a round order that is no arrangement of the songs is made anew.
    void restore(std::vector<MusicSong> songs, std::vector<std::size_t> round, bool isRound,
                 std::optional<std::size_t> currentSong);

    const std::vector<MusicSong>& userMediaItemCollection() const { return songs_; }
    // The round order as positions in the picked order.
    const std::vector<std::size_t>& roundOrder() const { return round_; }
    // The songs in the current order.
    std::vector<MusicSong> currentOrder() const;
    std::size_t count() const { return songs_.size(); }
    bool isEmpty() const { return songs_.empty(); }

    bool isRound() const { return isRound_; }
    void setRound(bool round) { isRound_ = round; }

    // The current song's place in the picked order, if there is a current song.
    std::optional<std::size_t> currentSongIndex() const { return current_; }
    const MusicSong* currentSong() const { return current_ ? &songs_[*current_] : nullptr; }
    // The current song's 0-based position in the current order.
    std::optional<std::size_t> currentPosition() const;
    void setCurrentPosition(std::size_t position);

    // The transport buttons: one song on or back in the current order; past either end only
    // with repeat all, to the other end. False when nothing changed.
    bool next(MusicRepeatMode mode);
    bool prev(MusicRepeatMode mode);
    // What follows a song that played to its end: the same song with repeat one, else the
    // next one, wrapping with repeat all. False when the queue has ended.
    bool advanceAtEnd(MusicRepeatMode mode);

    // "position/count" of the current song in the current order, "0/count" without one.
    QString positionText() const;

private:
    std::size_t songAt(std::size_t position) const { return isRound_ ? round_[position] : position; }
    std::vector<std::size_t> makeRound(std::size_t count);

    std::mt19937 random_;
    std::vector<MusicSong> songs_;
    std::vector<std::size_t> round_;
    bool isRound_ = false;
    std::optional<std::size_t> current_;
};

// The next repeat mode of the repeat button: none, all, one, none; any other becomes default.
MusicRepeatMode nextRepeatMode(MusicRepeatMode mode);

}  // namespace zv::app
