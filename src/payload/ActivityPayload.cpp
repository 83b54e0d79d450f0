/*
 * Builds and parses the masked upload payload. Encoding packs each record into a six-byte block of
 * base-255 digits and each run's start date into BCD, brackets runs with start and end markers,
 * and masks every block the same way. Decoding unmasks block by block through BlockReader, checks
 * each block's layout and the run framing in order, and gives either every record or one error
 * naming the failing block; record dates are rebuilt from the run date in steps of kRunGap.
 */
#include "payload/ActivityPayload.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <variant>

#include "platform/LocalTime.h"

namespace zv::payload {
namespace {

using Block = std::array<std::uint8_t, ActivityPayload::kBlockSize>;

constexpr Block kMask{0x3A, 0xC7, 0x5E, 0x02, 0x9B, 0x64};
constexpr Block kStartMarker{0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE};
constexpr Block kEndMarker{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr int kDigitBase = 255;
constexpr int kDecimetresPerMetre = 10;

void appendMasked(ActivityPayload::Bytes& out, const Block& block) {
    // Byte i of every block is XORed with byte i of the mask, so masking twice restores the block;
    // BlockReader::take undoes it the same way.
    for (std::size_t i = 0; i < block.size(); ++i) out.push_back(block[i] ^ kMask[i]);
}

// Two decimal digits into one byte, e.g. 47 becomes 0x47; only 0 to 99 fit.
std::uint8_t toBcd(int value) { return static_cast<std::uint8_t>((value / 10) << 4 | value % 10); }

Block dateBlock(platform::Date date) {
    Block block{};
    // Each field of the date stamp becomes one BCD byte, in the order readDate reads them back.
    std::ranges::transform(platform::uploadDateStamp(date), block.begin(), toBcd);
    return block;
}

// The meters never produce negative quantities; should one reach the payload anyway it is
// sent as 0 rather than wrapped into a huge unsigned value.
void putQuantity(Block& block, std::size_t at, std::int32_t value) {
    const std::int32_t v = std::max(value, 0);
    // Two base-255 digits: 1000 steps give 3 and 235, read back as 3 * 255 + 235.
    block[at] = static_cast<std::uint8_t>(v / kDigitBase);  // keeps the low 8 bits
    block[at + 1] = static_cast<std::uint8_t>(v % kDigitBase);
}

Block recordBlock(const ActivityRecord& record) {
    Block block{};
    putQuantity(block, 0, record.steps);
    putQuantity(block, 2, record.calorie);
    // Whole metres, truncated: 1234 decimetres are sent as 123.
    putQuantity(block, 4, record.distance / kDecimetresPerMetre);
    return block;
}

std::string hexByte(std::uint8_t b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

// The date of a date block, or what is wrong with it.
std::variant<platform::Date, std::string> readDate(const Block& block) {
    static constexpr const char* kFields[] = {"century", "year", "month", "day", "hour", "minute"};
    std::array<int, ActivityPayload::kBlockSize> v{};
    for (std::size_t i = 0; i < block.size(); ++i) {
        const int high = block[i] >> 4;
        const int low = block[i] & 0x0F;
        if (high > 9 || low > 9) {
            return "bad BCD digit " + hexByte(block[i]) + " for the " + kFields[i] + " in date";
        }
        // A century byte 0x12 and a year byte 0x34 give the year 1234.
        v[i] = high * 10 + low;
    }
    const int year = v[0] * 100 + v[1];
    const int month = v[2], day = v[3], hour = v[4], minute = v[5];
    if (!platform::isCalendarTime(year, month, day, hour, minute)) {
        char text[64];
        std::snprintf(text, sizeof text, "impossible date %04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
        return std::string(text);
    }
    return platform::composeLocal(year, month, day, hour, minute);
}

// Hands out the payload's blocks unmasked, in order, and names positions for errors.
class BlockReader {
public:
    explicit BlockReader(std::span<const std::uint8_t> payload) : payload_(payload) {}

    // decode has already checked that the size is a multiple of six, so whenever atEnd is false a
    // whole block remains for take.
    bool atEnd() const { return next_ * ActivityPayload::kBlockSize >= payload_.size(); }

    Block take() {
        Block block{};
        const std::size_t at = next_ * ActivityPayload::kBlockSize;
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = payload_[at + i] ^ kMask[i];
        ++next_;
        return block;
    }

    // The block last taken, or the one that would come next.
    std::string taken() const { return name(next_ - 1); }
    std::string upcoming() const { return name(next_); }

    // Index 2 is named block 3 (byte 12).
    static std::string name(std::size_t index) {
        return "block " + std::to_string(index + 1) + " (byte " +
               std::to_string(index * ActivityPayload::kBlockSize) + ")";
    }

private:
    std::span<const std::uint8_t> payload_;
    std::size_t next_ = 0;
};

// The quantities of a record block, or what is wrong with it. A low digit is at most 254,
// which is also why a record can never read as an end marker.
std::variant<ActivityRecord, std::string> readRecord(const Block& block) {
    static constexpr const char* kQuantities[] = {"steps", "calories", "distance"};
    std::array<std::int32_t, 3> q{};
    for (std::size_t i = 0; i < q.size(); ++i) {
        const std::uint8_t high = block[2 * i];
        const std::uint8_t low = block[2 * i + 1];
        // The high digit may be any byte, so a quantity decodes to at most 255 * 255 + 254 =
        // 65279.
        if (low >= kDigitBase) return "digit " + hexByte(low) + " out of range for the " + kQuantities[i] + " in record";
        q[i] = high * kDigitBase + low;
    }
    ActivityRecord record;
    record.steps = q[0];
    record.calorie = q[1];
    record.distance = q[2] * kDecimetresPerMetre;
    return record;
}

}  // namespace

ActivityPayload::Bytes ActivityPayload::encode(std::span<const ActivityRecord> records) {
    Bytes out;
    if (records.empty()) return out;
    // A start marker, one date block, the records and one end marker; each re-sync adds three
    // blocks beyond this.
    out.reserve((records.size() + 3) * kBlockSize);
    appendMasked(out, kStartMarker);
    appendMasked(out, dateBlock(records.front().caseDate));
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A gap of exactly 600 s stays in the run: records at 0, 10 and 25 minutes give one run of
        // two and a second run for the third.
        if (i > 0 && records[i].caseDate - records[i - 1].caseDate > kRunGap) {
            // The re-sync date is packed and masked like the opening one, so that a single
            // reading rule serves every date block.
            appendMasked(out, kEndMarker);
            appendMasked(out, kStartMarker);
            appendMasked(out, dateBlock(records[i].caseDate));
        }
        appendMasked(out, recordBlock(records[i]));
    }
    appendMasked(out, kEndMarker);
    return out;
}

ActivityPayload::Decoded ActivityPayload::decode(std::span<const std::uint8_t> payload) {
    const auto fail = [](std::string error) { return Decoded{{}, std::move(error)}; };
    if (payload.empty()) return fail("empty payload");
    // A 14-byte payload fails here as block 3 (byte 12) with an incomplete block of 2 bytes.
    if (const std::size_t partial = payload.size() % kBlockSize; partial != 0) {
        return fail(BlockReader::name(payload.size() / kBlockSize) + ": incomplete block of " +
                    std::to_string(partial) + " bytes");
    }

    BlockReader reader(payload);
    std::vector<ActivityRecord> records;
    // The framing reads start, date, records, end, then either the payload's end or another start.
    if (reader.take() != kStartMarker) return fail(reader.taken() + ": expected the start marker");
    for (;;) {  // one pass per run
        if (reader.atEnd()) return fail(reader.upcoming() + ": payload ends before the date block");
        auto runDate = readDate(reader.take());
        if (const auto* error = std::get_if<std::string>(&runDate)) return fail(reader.taken() + ": " + *error);

        std::size_t inRun = 0;
        for (;;) {
            if (reader.atEnd()) return fail(reader.upcoming() + ": payload ends without an end marker");
            const Block block = reader.take();
            if (block == kEndMarker) break;
            auto record = readRecord(block);
            if (const auto* error = std::get_if<std::string>(&record)) return fail(reader.taken() + ": " + *error);
            auto& decoded = std::get<ActivityRecord>(record);
            // The run date plus 600 s for each record before it in the run, so a run's third
            // record gets the run date plus 20 minutes.
            decoded.caseDate = std::get<platform::Date>(runDate) + kRunGap * static_cast<std::int64_t>(inRun);
            records.push_back(decoded);
            ++inRun;
        }
        // A run without records is rejected, as encode never writes one.
        if (inRun == 0) return fail(reader.taken() + ": end marker closes a run without records");
        // Records are returned only when the payload ends right after an end marker.
        if (reader.atEnd()) return Decoded{std::move(records), {}};
        if (reader.take() != kStartMarker) {
            return fail(reader.taken() + ": expected the start marker of a new run after the end marker");
        }
    }
}

}  // namespace zv::payload
