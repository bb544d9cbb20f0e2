#pragma once
// Turns the received stream datagrams into one clean transport stream: keeps the longest
// run of datagrams without a gap in their sequence counter and splits payloads from trailers.

#include "ts/ReportTable.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tervane::ts {

// The datagram the device sends while sampling: 1,428 stream bytes, then a 32-byte trailer
// whose bytes 1-4 hold a 25 MHz time stamp (least significant first) and byte 7 the
// 8-bit sequence counter.
inline constexpr std::size_t kDatagramSize = 1460;
inline constexpr std::size_t kPayloadSize = 1428;
inline constexpr std::size_t kTrailerSize = 32;
inline constexpr std::size_t kTimeStampOffset = 1;
inline constexpr std::size_t kSequenceOffset = 7;
inline constexpr std::size_t kMinimumSample = 1200;
// How far past the reassembled bytes the format detection and the PID walk may read.
inline constexpr std::size_t kReadTail = 1024;

struct ReassembledSample {
    // The reassembled stream (tsBytes long) followed by kReadTail bytes of what the sample
    // stream holds behind it: the raw received bytes not overwritten, then zeros.
    std::vector<std::uint8_t> stream;
    std::size_t tsBytes = 0;
    std::vector<std::uint8_t> trailers; // 32 per kept datagram
    std::size_t keptDatagrams = 0;
    std::size_t firstKeptDatagram = 0;
};

struct GapFreeRun {
    std::size_t first = 0; // datagram index
    std::size_t count = 0;
};

// The longest run of consecutive sequence numbers (wrapping 255 -> 0); on equal length the
// earlier run. Needs at least one whole datagram.
GapFreeRun longestGapFreeRun(std::span<const std::uint8_t> received);

// Clears the table and fills records 8203 to 8207 (sizes, discarded share, data rate,
// sample time). A sample without a whole datagram is not reassembled: TS bytes 0.
ReassembledSample reassembleSample(std::span<const std::uint8_t> received, ReportTable& table);

// The data rate in bit/s from a floating rate in Mbit/s, as the report writes it: a rate
// that rounds to 0 or does not fit 32 bits gives no number, and then 1,000 bit/s.
std::int32_t bitRateFromMegabits(double megabits);

// The discarded share as "#0.##": no trailing zeros, no point without decimals.
std::string formatPercentage(double value);

} // namespace tervane::ts
