/*
 * Keeps the picked songs and a random permutation of them, the round order. songAt maps a position
 * in the current order to an index in the picked order. current_ stores that picked-order index,
 * so turning shuffle on or off keeps the same song current. next, prev and advanceAtEnd step
 * through positions, and only repeat all wraps past either end.
 */
#include "app/MusicQueue.h"

#include <algorithm>

#include "platform/Log.h"

namespace zv::app {

MusicQueue::MusicQueue() : random_(std::random_device{}()) {}

MusicQueue::MusicQueue(std::uint32_t seed) : random_(seed) {}

// Draws the permutation by repeatedly taking a random remaining index. For count 3, a first draw
// of r=1 takes 1 and leaves [0,2], and so on until rest is empty. A count of 0 yields an empty
// round.
std::vector<std::size_t> MusicQueue::makeRound(std::size_t count) {
    std::vector<std::size_t> rest(count);
    for (std::size_t i = 0; i < count; ++i) rest[i] = i;
    std::vector<std::size_t> round;
    round.reserve(count);
    while (!rest.empty()) {
        std::uniform_int_distribution<std::size_t> draw(0, rest.size() - 1);
        const std::size_t r = draw(random_);
        platform::logf("roundItem:%zu", r);
        round.push_back(rest[r]);
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(r));
    }
    return round;
}

bool MusicQueue::setSongs(std::vector<MusicSong> songs) {
    if (songs.empty()) return false;
    // The round is sized from songs before they are moved into songs_. isRound_ is left as it is,
    // so with shuffle on the first song of the new round becomes current.
    round_ = makeRound(songs.size());
    songs_ = std::move(songs);
    current_ = songAt(0);
    return true;
}

void MusicQueue::restore(std::vector<MusicSong> songs, std::vector<std::size_t> round, bool isRound,
                         std::optional<std::size_t> currentSong) {
    std::vector<std::size_t> sorted = round;
    std::sort(sorted.begin(), sorted.end());
    bool arrangement = sorted.size() == songs.size();
    // Sorting a copy and checking that sorted[i]==i accepts only a permutation of 0..n-1. {2,0,1}
    // is kept; {0,0,2}, or a round of the wrong size, is drawn again.
    for (std::size_t i = 0; arrangement && i < sorted.size(); ++i) arrangement = sorted[i] == i;
    round_ = arrangement ? std::move(round) : makeRound(songs.size());
    songs_ = std::move(songs);
    isRound_ = isRound;
    // A saved current index outside the songs leaves no current song.
    current_ = currentSong && *currentSong < songs_.size() ? currentSong : std::nullopt;
}

std::vector<MusicSong> MusicQueue::currentOrder() const {
    std::vector<MusicSong> order;
    order.reserve(songs_.size());
    for (std::size_t p = 0; p < songs_.size(); ++p) order.push_back(songs_[songAt(p)]);
    return order;
}

std::optional<std::size_t> MusicQueue::currentPosition() const {
    if (!current_) return std::nullopt;
    // Without shuffle the position in the current order is the picked-order index itself; with
    // shuffle it is found by a linear search of round_.
    if (!isRound_) return current_;
    const auto found = std::find(round_.begin(), round_.end(), *current_);
    if (found == round_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - round_.begin());
}

void MusicQueue::setCurrentPosition(std::size_t position) {
    // A position past the end is ignored and leaves current_ unchanged.
    if (position < songs_.size()) current_ = songAt(position);
}

bool MusicQueue::next(MusicRepeatMode mode) {
    const std::optional<std::size_t> position = currentPosition();
    if (!position) return false;
    if (*position + 1 < songs_.size()) {
        setCurrentPosition(*position + 1);
        return true;
    }
    // Default and None both stop at the last song; only All wraps back to position 0.
    if (mode != MusicRepeatMode::All) return false;
    setCurrentPosition(0);
    return true;
}

bool MusicQueue::prev(MusicRepeatMode mode) {
    const std::optional<std::size_t> position = currentPosition();
    if (!position) return false;
    if (*position > 0) {
        setCurrentPosition(*position - 1);
        return true;
    }
    if (mode != MusicRepeatMode::All) return false;
    setCurrentPosition(songs_.size() - 1);
    return true;
}

bool MusicQueue::advanceAtEnd(MusicRepeatMode mode) {
    if (!current_) return false;
    // The current song stays as it is, so the caller plays the same song again.
    if (mode == MusicRepeatMode::One) return true;
    return next(mode);
}

QString MusicQueue::positionText() const {
    const std::optional<std::size_t> position = currentPosition();
    // The position is shown 1-based: position 2 of 5 songs gives "3/5".
    return QString("%1/%2").arg(position ? *position + 1 : 0).arg(songs_.size());
}

MusicRepeatMode nextRepeatMode(MusicRepeatMode mode) {
    switch (mode) {
        case MusicRepeatMode::None: return MusicRepeatMode::All;
        case MusicRepeatMode::All: return MusicRepeatMode::One;
        case MusicRepeatMode::One: return MusicRepeatMode::None;
        default: return MusicRepeatMode::Default;
    }
}

}  // namespace zv::app
