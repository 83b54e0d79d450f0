#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "payload/ActivityRecord.h"

namespace zv::payload {

// The masked byte payload that uploads ten-minute records to the service.
//
// It is a string of six-byte blocks, each XOR-masked with the same six bytes. A start
// marker and a date block (the local date of the run's first record, to the minute,
// packed BCD) open a run of record blocks; an end marker closes it. Records carry no time
// of their own, so a record more than 600 s after its predecessor closes the run and opens
// a new one with its own date (a re-sync).
//
// A record block holds steps, calories (0.1 kcal) and distance in whole metres, each as two
// base-255 digits. Values from 65280 up lose the high bits of their high digit.
class ActivityPayload {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Either records (at least one) and no error, or an error and no records: a damaged
    // payload never yields part of its content.
    struct Decoded {
        std::vector<ActivityRecord> records;
        std::string error;
        bool ok() const { return error.empty(); }
    };

    static constexpr std::size_t kBlockSize = 6;
    // A record at most this long after its predecessor stays in its run.
    static constexpr std::chrono::seconds kRunGap{600};

    // Records must be sorted oldest first, dated within the years 0 to 9999. No records give
    // an empty payload: there is nothing to upload.
    static Bytes encode(std::span<const ActivityRecord> records);

    // The records of a payload, or an error that names the block (counted from 1) and its
    // byte offset. Dates are approximate: the payload only knows each run's start, so the
    // first record of a run gets the run's date and each following one 600 s more than its
    // predecessor. Distances come back in decimetres, truncated to whole metres.
    static Decoded decode(std::span<const std::uint8_t> payload);
};

}  // namespace zv::payload
