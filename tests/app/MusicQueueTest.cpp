/*
 * Tests MusicQueue's transport and ordering with lists built by songs(). Each queue is made with a
 * fixed seed, so its shuffled orders repeat from run to run. A queue keeps the songs in picking
 * order and a round order used when round is on, and its current position indexes the order in
 * use; next, prev and advanceAtEnd move that position under a repeat mode and report whether it
 * moved, while restore rebuilds the whole state from saved values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/MusicQueue.h"

namespace zv::app {
namespace {

// count songs named /m/<i>.wav with title Song <i>, no artist or lyrics, 60 seconds each.
std::vector<MusicSong> songs(int count) {
    std::vector<MusicSong> list;
    for (int i = 0; i < count; ++i) list.push_back({QString("/m/%1.wav").arg(i), QString("Song %1").arg(i), "", "", 60});
    return list;
}

enum class Step { Next, Prev, End };

// One transport case: list size, start position, repeat mode and step, with the expected return
// value and the position after the step.
struct Case {
    const char* name;
    int count;
    std::size_t start;
    MusicRepeatMode mode;
    Step step;
    bool moved;
    std::size_t position;
};

// The rules at both ends of the list, in picking order.
TEST(MusicQueueTest, TransportAndEndOfSongAtBothEnds) {
    // Next on the last song with repeat one stays and reports no move, while advanceAtEnd with
    // repeat one replays the song and reports a move; a one-song list with repeat all wraps onto
    // itself.
    const Case cases[] = {
        {"next in the middle", 3, 0, MusicRepeatMode::None, Step::Next, true, 1},
        {"next on the last, repeat none", 3, 2, MusicRepeatMode::None, Step::Next, false, 2},
        {"next on the last, repeat one", 3, 2, MusicRepeatMode::One, Step::Next, false, 2},
        {"next on the last, repeat all wraps to the first", 3, 2, MusicRepeatMode::All, Step::Next, true, 0},
        {"prev in the middle", 3, 2, MusicRepeatMode::None, Step::Prev, true, 1},
        {"prev on the first, repeat none", 3, 0, MusicRepeatMode::None, Step::Prev, false, 0},
        {"prev on the first, repeat all wraps to the last", 3, 0, MusicRepeatMode::All, Step::Prev, true, 2},
        {"end of a song goes on", 3, 1, MusicRepeatMode::None, Step::End, true, 2},
        {"end of the last song, repeat none", 3, 2, MusicRepeatMode::None, Step::End, false, 2},
        {"end of the last song, repeat all", 3, 2, MusicRepeatMode::All, Step::End, true, 0},
        {"end with repeat one plays it again", 3, 1, MusicRepeatMode::One, Step::End, true, 1},
        {"one song, repeat all", 1, 0, MusicRepeatMode::All, Step::Next, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh queue per case with seed 7; round stays off, so the position equals the song
        // index and the path check holds.
        MusicQueue queue(7);
        ASSERT_TRUE(queue.setSongs(songs(c.count)));
        queue.setCurrentPosition(c.start);
        const bool moved = c.step == Step::Next   ? queue.next(c.mode)
                           : c.step == Step::Prev ? queue.prev(c.mode)
                                                  : queue.advanceAtEnd(c.mode);
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(queue.currentPosition(), c.position);
        EXPECT_EQ(queue.currentSong()->path, QString("/m/%1.wav").arg(c.position));
    }
}

TEST(MusicQueueTest, PositionText) {
    MusicQueue queue(1);
    // An empty queue shows 0/0; the place is one-based, so position 1 of 3 shows 2/3.
    EXPECT_EQ(queue.positionText(), "0/0");
    queue.setSongs(songs(3));
    queue.setCurrentPosition(1);
    EXPECT_EQ(queue.positionText(), "2/3");
    // A list without a current song counts no place in it.
    queue.restore(songs(3), {}, false, std::nullopt);
    EXPECT_EQ(queue.positionText(), "0/3");
    EXPECT_EQ(queue.next(MusicRepeatMode::All), false);
}

TEST(MusicQueueTest, RoundOrderIsAShuffleAndShuffleKeepsTheCurrentSong) {
    MusicQueue queue(42);
    queue.setSongs(songs(8));
    std::vector<std::size_t> round = queue.roundOrder();
    std::sort(round.begin(), round.end());
    // Sorted, the round order must read 0 to 7, so it holds each song once.
    for (std::size_t i = 0; i < round.size(); ++i) EXPECT_EQ(round[i], i);
    // With seed 42 the shuffle differs from picking order.
    EXPECT_NE(queue.roundOrder(), round) << "eight songs left in picking order";

    queue.setCurrentPosition(5);
    // Turning round on keeps song 5 current and moves the position to song 5's place in the round
    // order.
    queue.setRound(true);
    EXPECT_EQ(queue.currentSong()->path, "/m/5.wav");
    EXPECT_EQ(queue.roundOrder()[*queue.currentPosition()], 5u);
    // Next now follows the round order.
    const std::size_t at = *queue.currentPosition();
    // Skipped when song 5 is last in the round order, where repeat none would not move.
    if (at + 1 < 8) {
        queue.next(MusicRepeatMode::None);
        EXPECT_EQ(*queue.currentSongIndex(), queue.roundOrder()[at + 1]);
    }
    queue.setRound(false);
    // Round off restores picking order.
    EXPECT_EQ(queue.currentOrder().front().path, "/m/0.wav");
}

TEST(MusicQueueTest, PickingStartsAtTheFirstOfTheCurrentOrderAndNothingKeepsTheList) {
    MusicQueue queue(3);
    // Round is on before the songs arrive, so picking starts at the first of the round order, at
    // position 0.
    queue.setRound(true);
    queue.setSongs(songs(5));
    EXPECT_EQ(queue.currentSongIndex(), queue.roundOrder().front());
    EXPECT_EQ(queue.currentPosition(), 0u);
    // An empty list is refused and the five songs stay.
    EXPECT_FALSE(queue.setSongs({}));
    EXPECT_EQ(queue.count(), 5u);
}

TEST(MusicQueueTest, ShuffleDrawsEveryOrderAlike) {
    // Three songs have six orders; each should come up about a sixth of the time.
    std::map<std::vector<std::size_t>, int> seen;
    MusicQueue queue(11);
    constexpr int kDraws = 6000;
    for (int i = 0; i < kDraws; ++i) {
        // Each setSongs draws a new round order for the three songs.
        queue.setSongs(songs(3));
        ++seen[queue.roundOrder()];
    }
    ASSERT_EQ(seen.size(), 6u);
    // Each order expects 1000 draws; the standard deviation is about sqrt(6000 × 1/6 × 5/6) ≈ 29,
    // so 150 is roughly five deviations.
    for (const auto& [order, times] : seen) EXPECT_NEAR(times, kDraws / 6, 150);
}

TEST(MusicQueueTest, RestoreMendsARoundOrderThatIsNoShuffle) {
    MusicQueue queue(5);
    // {0, 0, 2} repeats 0 and lacks 1; restore turns it into an order of 0, 1 and 2 and keeps
    // 2.wav current.
    queue.restore(songs(3), {0, 0, 2}, true, 2);
    std::vector<std::size_t> round = queue.roundOrder();
    std::sort(round.begin(), round.end());
    EXPECT_EQ(round, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(queue.currentSong()->path, "/m/2.wav");
    // Current 9 lies past the three songs, so there is no current song.
    queue.restore(songs(3), {}, false, 9);
    EXPECT_EQ(queue.currentSong(), nullptr);
}

TEST(MusicQueueTest, RepeatButtonCycle) {
    const std::pair<MusicRepeatMode, MusicRepeatMode> steps[] = {
        {MusicRepeatMode::None, MusicRepeatMode::All},
        {MusicRepeatMode::All, MusicRepeatMode::One},
        {MusicRepeatMode::One, MusicRepeatMode::None},
        {MusicRepeatMode::Default, MusicRepeatMode::Default},
    };
    // None goes to All, All to One and One back to None, while Default stays Default; a failure
    // prints the mode as an integer.
    for (const auto& [from, to] : steps) EXPECT_EQ(nextRepeatMode(from), to) << static_cast<int>(from);
}

}  // namespace
}  // namespace zv::app
