/*
 * Checks the activity payload codec. encode turns records into six-byte blocks, with each byte
 * XORed with a per-position mask, framed as runs of start marker, date block, record blocks and
 * end marker, and decode parses that back. The helpers masked and unmasked apply the same XOR in
 * both directions, so cases can be written as plain blocks. S, E, D and R are the start marker,
 * the end marker, a date block and the record block for 300 steps, 45 calories and 2345 dm. Every
 * test runs under a fixed time zone because date blocks hold local time.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "common/ScopedEnv.h"
#include "payload/ActivityPayload.h"
#include "platform/LocalTime.h"

using namespace zv::payload;
using zv::platform::composeLocal;
using zv::platform::Date;
using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

using Block = std::array<std::uint8_t, 6>;
using Bytes = ActivityPayload::Bytes;

// Mask byte i applies to byte i of every block, so the same table both masks and unmasks.
constexpr Block kMask{0x3A, 0xC7, 0x5E, 0x02, 0x9B, 0x64};
constexpr Block S{0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE};
constexpr Block E{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr Block D{0x20, 0x11, 0x05, 0x07, 0x09, 0x30};  // 2011-05-07 09:30
// The record block for 300 steps, 45 calories and 2345: each quantity is a high and a low base-255
// digit, so 300 = 1*255 + 45, and the distance is divided by ten first, so 2345 becomes 234.
constexpr Block R{1, 45, 0, 45, 0, 234};

// Builds a payload from plain blocks by XORing byte i of each block with kMask[i].
Bytes masked(const std::vector<Block>& blocks) {
    Bytes out;
    for (const Block& b : blocks) {
        for (std::size_t i = 0; i < b.size(); ++i) out.push_back(b[i] ^ kMask[i]);
    }
    return out;
}

// Reverses masked, since XOR with the same byte restores the original; EXPECT_EQ reports a length
// that is not a whole number of blocks without stopping the test.
std::vector<Block> unmasked(const Bytes& payload) {
    EXPECT_EQ(payload.size() % 6, 0u);
    std::vector<Block> blocks(payload.size() / 6);
    for (std::size_t i = 0; i < payload.size(); ++i) blocks[i / 6][i % 6] = payload[i] ^ kMask[i % 6];
    return blocks;
}

// Shorthand so cases can list a record positionally as date, steps, calories and distance.
ActivityRecord record(Date at, std::int32_t steps, std::int32_t calorie, std::int32_t distance) {
    return ActivityRecord{at, steps, calorie, distance};
}

// Dates in the payload are local: every test runs in a fixed zone and restores the old one.
class ActivityPayloadTest : public ::testing::Test {
protected:
    zv::testing::ScopedEnv zone_{"TZ", "Asia/Shanghai"};
};

}  // namespace

TEST_F(ActivityPayloadTest, OneRecordGivesTheWholeMaskedPayload) {
    // The 42 s 500 ms are not carried: the date block holds only whole minutes.
    const std::vector<ActivityRecord> records{record(composeLocal(2011, 5, 7, 9, 30, 42, 500), 300, 45, 2345)};
    const Bytes expected{
        0xC4, 0x39, 0xA0, 0xFC, 0x65, 0x9A,  // start marker
        0x1A, 0xD6, 0x5B, 0x05, 0x92, 0x54,  // 2011-05-07 09:30, seconds dropped
        0x3B, 0xEA, 0x5E, 0x2F, 0x9B, 0x8E,  // 300 steps, 45 calories, 234 m
        0xC5, 0x38, 0xA1, 0xFD, 0x64, 0x9B,  // end marker
    };
    EXPECT_EQ(ActivityPayload::encode(records), expected);
    // No records give no bytes at all, not an empty start and end pair.
    EXPECT_TRUE(ActivityPayload::encode({}).empty());
}

TEST_F(ActivityPayloadTest, QuantitiesAreTwoBase255Digits) {
    struct Case {
        std::int32_t steps, calorie, distance;
        Block block;
    };
    // 255 = 1*255 + 0, and 2559 dm becomes 255 m = 1*255 + 0; 65279 = 255*255 + 254 is the most
    // two digits can hold; 65280 = 256*255 and 65535 = 257*255, so the high digit wraps to 0 and
    // 1; negative values give zero digits.
    const Case cases[] = {
        {300, 45, 2345, {1, 45, 0, 45, 0, 234}},
        {255, 254, 2559, {1, 0, 0, 254, 1, 0}},
        {65279, 0, 9, {255, 254, 0, 0, 0, 0}},          // largest exact value; 9 dm is 0 m
        {65280, 65535, 652800, {0, 0, 1, 0, 0, 0}},     // high digit 256 and 257 keep their low 8 bits
        {-1, -300, -25, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto blocks = unmasked(ActivityPayload::encode(std::vector{record(composeLocal(2011, 5, 7, 9, 30), c.steps, c.calorie, c.distance)}));
        // Four blocks: start marker, date, one record and end marker, so index 2 is the record.
        ASSERT_EQ(blocks.size(), 4u);
        EXPECT_EQ(blocks[2], c.block) << c.steps << " " << c.calorie << " " << c.distance;
    }
}

TEST_F(ActivityPayloadTest, DateBlockIsTheLocalDateInPackedBcd) {
    struct Case {
        Date at;
        Block block;
    };
    // Each date field is two BCD digits, so the year takes two bytes: 1999 gives 0x19 0x99.
    const Case cases[] = {
        {composeLocal(2011, 5, 7, 9, 30), {0x20, 0x11, 0x05, 0x07, 0x09, 0x30}},
        {composeLocal(1999, 12, 31, 23, 59, 59), {0x19, 0x99, 0x12, 0x31, 0x23, 0x59}},
        // 2000-01-01 00:00 UTC is already 08:00 in the test zone.
        {Date(seconds(946684800)), {0x20, 0x00, 0x01, 0x01, 0x08, 0x00}},
    };
    for (const Case& c : cases) {
        const auto blocks = unmasked(ActivityPayload::encode(std::vector{record(c.at, 1, 1, 10)}));
        ASSERT_EQ(blocks.size(), 4u);
        EXPECT_EQ(blocks[1], c.block);
    }
}

TEST_F(ActivityPayloadTest, ARecordMoreThan600SecondsLaterStartsANewRun) {
    const Date first = composeLocal(2011, 5, 7, 9, 30);
    const Block later{0x20, 0x11, 0x05, 0x07, 0x09, 0x40};
    struct Case {
        milliseconds gap;
        std::vector<Block> blocks;
    };
    // The second record joins the first run when the records are up to and including 600 s apart;
    // 600.001 s already opens a new run with its own markers and date block, here 09:40 because
    // seconds are dropped.
    const Case cases[] = {
        {seconds(0), {S, D, R, R, E}},
        {seconds(600), {S, D, R, R, E}},
        {milliseconds(600001), {S, D, R, E, S, later, R, E}},
        {seconds(601), {S, D, R, E, S, later, R, E}},
    };
    for (const Case& c : cases) {
        const std::vector records{record(first, 300, 45, 2345), record(first + c.gap, 300, 45, 2345)};
        EXPECT_EQ(unmasked(ActivityPayload::encode(records)), c.blocks) << c.gap.count() << " ms";
    }
}

TEST_F(ActivityPayloadTest, DecodingRestoresRecordsDatedByRun) {
    // Starting 30 s before midnight on a leap day makes the decoded dates cross into March.
    const Date first = composeLocal(2012, 2, 29, 23, 55, 30);
    // The gaps are 600 s, then 601 s, then 300 s, so records one and two form one run and records
    // three and four form another.
    const std::vector<ActivityRecord> records{
        record(first, 300, 45, 2345),
        // Reads as the start marker inside the run: must be taken as a record by position.
        record(first + seconds(600), 65024, 65024, 650249),
        record(first + seconds(1201), 65279, 0, 0),
        record(first + seconds(1501), 1, 2, 30),
    };
    // Decoded dates advance ten minutes per record from the run's date block: 23:55 and 00:05,
    // then a new run at 00:15 and 00:25; distances come back in whole metres times ten, so 2345
    // becomes 2340.
    const std::vector<ActivityRecord> expected{
        record(composeLocal(2012, 2, 29, 23, 55), 300, 45, 2340),
        record(composeLocal(2012, 3, 1, 0, 5), 65024, 65024, 650240),
        record(composeLocal(2012, 3, 1, 0, 15), 65279, 0, 0),
        // Only the run start is known: the next record is placed one slot after it.
        record(composeLocal(2012, 3, 1, 0, 25), 1, 2, 30),
    };
    const ActivityPayload::Decoded decoded = ActivityPayload::decode(ActivityPayload::encode(records));
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.records, expected);
}

// Each error names the 1-based block and its byte offset, with block n starting at byte 6*(n-1);
// messages are matched as substrings.
TEST_F(ActivityPayloadTest, DecodingRejectsMalformedPayloadsWithoutPartialRecords) {
    const Bytes valid = masked({S, D, R, E});
    Bytes partial = valid;
    partial.insert(partial.end(), {1, 2, 3});
    // The first five bytes of a valid payload, not even one whole block.
    const Bytes shortBlock(valid.begin(), valid.begin() + 5);
    struct Case {
        const char* name;
        Bytes payload;
        std::string error;
    };
    // Plain 0xFE bytes fail because the decoder unmasks first, so they no longer read as S; 2100
    // is not a leap year while 2000 is; a record digit of 0xFF is refused; anything after an end
    // marker must start a new run.
    const Case cases[] = {
        {"empty", {}, "empty payload"},
        {"short block", shortBlock, "block 1 (byte 0): incomplete block of 5 bytes"},
        {"trailing partial block", partial, "block 5 (byte 24): incomplete block of 3 bytes"},
        {"wrong marker", masked({E, D, R, E}), "block 1 (byte 0): expected the start marker"},
        {"unmasked", Bytes(24, 0xFE), "block 1 (byte 0): expected the start marker"},
        {"no date", masked({S}), "block 2 (byte 6): payload ends before the date block"},
        {"bad BCD", masked({S, {0x20, 0x11, 0x05, 0x07, 0x09, 0x1A}, R, E}),
         "block 2 (byte 6): bad BCD digit 0x1A for the minute"},
        {"Feb 30", masked({S, {0x20, 0x11, 0x02, 0x30, 0x09, 0x30}, R, E}), "block 2 (byte 6): impossible date 2011-02-30 09:30"},
        {"Feb 29 of 2100", masked({S, {0x21, 0x00, 0x02, 0x29, 0x00, 0x00}, R, E}), "impossible date 2100-02-29"},
        {"month 13", masked({S, {0x20, 0x11, 0x13, 0x01, 0x00, 0x00}, R, E}), "impossible date 2011-13-01"},
        {"hour 24", masked({S, {0x20, 0x11, 0x05, 0x07, 0x24, 0x00}, R, E}), "impossible date 2011-05-07 24:00"},
        {"minute 60", masked({S, {0x20, 0x11, 0x05, 0x07, 0x09, 0x60}, R, E}), "impossible date 2011-05-07 09:60"},
        {"bad low digit", masked({S, D, {0, 0, 0, 0xFF, 0, 0}, E}),
         "block 3 (byte 12): digit 0xFF out of range for the calories"},
        {"missing end marker", masked({S, D, R}), "block 4 (byte 18): payload ends without an end marker"},
        {"garbage after end", masked({S, D, R, E, R}), "block 5 (byte 24): expected the start marker of a new run"},
        {"re-sync without date", masked({S, D, R, E, S}), "block 6 (byte 30): payload ends before the date block"},
        {"bad re-sync date", masked({S, D, R, E, S, {0x20, 0x11, 0x02, 0x30, 0x00, 0x00}, R, E}),
         "block 6 (byte 30): impossible date 2011-02-30"},
        {"empty run", masked({S, D, E}), "block 3 (byte 12): end marker closes a run without records"},
        {"empty re-sync run", masked({S, D, R, E, S, D, E}), "block 7 (byte 36): end marker closes a run without records"},
    };
    for (const Case& c : cases) {
        const ActivityPayload::Decoded decoded = ActivityPayload::decode(c.payload);
        EXPECT_FALSE(decoded.ok()) << c.name;
        // On any error no records are returned, not even those of runs that parsed before it.
        EXPECT_TRUE(decoded.records.empty()) << c.name;
        EXPECT_NE(decoded.error.find(c.error), std::string::npos) << c.name << ": " << decoded.error;
    }
    // A second run whose record block equals the start marker is accepted, because its position
    // makes it a record, and its date 2000-02-29 is valid because 2000 is a leap year.
    const ActivityPayload::Decoded accepted = ActivityPayload::decode(masked({S, D, R, E, S, {0x20, 0x00, 0x02, 0x29, 0x00, 0x00}, S, E}));
    ASSERT_TRUE(accepted.ok()) << accepted.error;
    EXPECT_EQ(accepted.records,
              (std::vector{record(composeLocal(2011, 5, 7, 9, 30), 300, 45, 2340),
                           record(composeLocal(2000, 2, 29, 0, 0), 65024, 65024, 650240)}));
}
