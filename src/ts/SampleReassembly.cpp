/*
 * Reassembles one received sample and fills the report table with its figures. longestGapFreeRun
 * picks the datagrams to keep. reassembleSample copies their payloads into one stream and keeps
 * their trailers apart. It then uses the first and last kept time stamps for the data rate and the
 * sample time. bitRateFromMegabits and formatPercentage shape the values the table stores.
 */
#include "ts/SampleReassembly.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace tervane::ts {

namespace {

constexpr int kSequenceModulo = 256;
constexpr std::uint32_t kTimeStampDifferenceMask = 0x8FFFFFFF;
// A 32-bit stamp shifted right by one lies between 0 and 0x7FFFFFFF, so a half stamp that wrapped
// is corrected by adding 2^31.
constexpr std::int64_t kHalfStampWrap = 0x80000000LL;
// Half time-stamp units are 80 ns, so (bytes / units) x 100 is Mbit/s.
constexpr double kRateScale = 100.0;
constexpr double kBitsPerMegabit = 1'000'000.0;
constexpr std::int32_t kRateWhenUnreadable = 1000;
// Sample time in microseconds: (units div 100) x 8.
constexpr std::int64_t kSampleTimeDivisor = 100;
constexpr std::int64_t kSampleTimeFactor = 8;

std::uint8_t sequenceOf(std::span<const std::uint8_t> received, std::size_t datagram) {
    return received[datagram * kDatagramSize + kPayloadSize + kSequenceOffset];
}

std::uint32_t timeStampAt(const std::vector<std::uint8_t>& trailers, std::size_t datagram) {
    const std::size_t at = datagram * kTrailerSize + kTimeStampOffset;
    return std::uint32_t(trailers[at]) | (std::uint32_t(trailers[at + 1]) << 8) |
           (std::uint32_t(trailers[at + 2]) << 16) | (std::uint32_t(trailers[at + 3]) << 24);
}

} // namespace

GapFreeRun longestGapFreeRun(std::span<const std::uint8_t> received) {
    const std::size_t datagrams = received.size() / kDatagramSize;
    GapFreeRun best;
    GapFreeRun current;
    if (datagrams == 0) return best;
    current.count = 1;
    for (std::size_t i = 1; i < datagrams; ++i) {
        // The gap counts the missing counter values modulo 256. 10 then 11 gives 0, and 255 then 0
        // gives -256 + 256 = 0. A repeated 5, 5 gives -1 + 256 = 255, so it splits the run.
        int gap = int(sequenceOf(received, i)) - int(sequenceOf(received, i - 1)) - 1;
        if (gap < 0) gap += kSequenceModulo;
        if (gap > 0) {
            // The strict comparison keeps the earlier run on a tie. For counters 10, 11, 13, 14,
            // 15 the run {0, 2} is saved here at i = 2, and the check after the loop replaces it
            // with {2, 3}.
            if (current.count > best.count) best = current;
            current = GapFreeRun{i, 0};
        }
        ++current.count;
    }
    if (current.count > best.count) best = current;
    return best;
}

std::int32_t bitRateFromMegabits(double megabits) {
    // 38.830176 Mbit/s gives 38,830,176. A NaN input fails the bits >= 1.0 test below, so it also
    // yields 1,000.
    const double bits = std::round(megabits * kBitsPerMegabit); // halves away from zero
    // Zero formats as an empty text and a value beyond 32 bits does not read back.
    if (!(bits >= 1.0) || bits > double(std::numeric_limits<std::int32_t>::max())) return kRateWhenUnreadable;
    return static_cast<std::int32_t>(bits);
}

std::string formatPercentage(double value) {
    // Rounds to hundredths first, then writes the whole and fractional parts as integers. 12.5
    // gives 1250 and "12.5", and 3.07 gives "3.07". -0.001 rounds to 0, so no minus sign appears.
    const long long hundredths = std::llround(value * 100.0);
    const long long magnitude = hundredths < 0 ? -hundredths : hundredths;
    std::string out = (hundredths < 0 ? "-" : "") + std::to_string(magnitude / 100);
    const long long fraction = magnitude % 100;
    if (fraction != 0) {
        out += '.';
        out += char('0' + fraction / 10);
        if (fraction % 10 != 0) out += char('0' + fraction % 10);
    }
    return out;
}

ReassembledSample reassembleSample(std::span<const std::uint8_t> received, ReportTable& table) {
    ReassembledSample out;
    const std::size_t receivedBytes = received.size();
    table.clear();
    table[kReceivedRecord].values[2] = static_cast<std::int32_t>(receivedBytes);
    // A sample without a whole datagram has nothing to reassemble (and no datagram to
    // divide by): it is treated like one under the minimum.
    if (receivedBytes < kMinimumSample || receivedBytes < kDatagramSize) {
        table[kSyncRecord].values[2] = 0;
        return out;
    }
    table[kSampleRecord].name.assign("SMP");
    table[kSampleRecord].values[6] = kColourGreen;

    const GapFreeRun run = longestGapFreeRun(received);
    out.keptDatagrams = run.count;
    out.firstKeptDatagram = run.first;
    out.tsBytes = run.count * kPayloadSize;
    out.stream.reserve(out.tsBytes + kReadTail);
    out.trailers.reserve(run.count * kTrailerSize);
    for (std::size_t d = run.first; d < run.first + run.count; ++d) {
        const auto* datagram = received.data() + d * kDatagramSize;
        out.stream.insert(out.stream.end(), datagram, datagram + kPayloadSize);
        out.trailers.insert(out.trailers.end(), datagram + kPayloadSize, datagram + kDatagramSize);
    }
    // Behind the reassembled bytes the sample stream still holds the received bytes it was
    // not overwritten with, then zeros; the format detection may read that far.
    const std::size_t rawTail = std::min(kReadTail, receivedBytes - out.tsBytes);
    // receivedBytes - tsBytes cannot go below zero, because each kept datagram adds only 1,428 of
    // its 1,460 received bytes.
    out.stream.insert(out.stream.end(), received.begin() + std::ptrdiff_t(out.tsBytes),
                      received.begin() + std::ptrdiff_t(out.tsBytes + rawTail));
    out.stream.resize(out.tsBytes + kReadTail, 0);

    auto& sync = table[kSyncRecord];
    sync.values[2] = static_cast<std::int32_t>(out.tsBytes);
    table[kTrailerRecord].values[2] = static_cast<std::int32_t>(run.count * kTrailerSize);

    const std::size_t datagrams = receivedBytes / kDatagramSize;
    // Counts every whole received datagram outside the kept run. With 3,425 received and 3,400
    // kept: 25 x 100 / 3,425 = 0.7299..., written as "0.73".
    const double discarded = double(datagrams - out.tsBytes / kPayloadSize) * 100.0 / double(datagrams);
    sync.text.assign(formatPercentage(discarded));

    const std::uint32_t t1 = timeStampAt(out.trailers, 0);
    const std::uint32_t t2 = timeStampAt(out.trailers, run.count - 1);
    table[kSyncExtraRecord].values[5] = static_cast<std::int32_t>((t2 - t1) & kTimeStampDifferenceMask);
    const std::int64_t half1 = t1 >> 1;
    const std::int64_t half2 = t2 >> 1;
    // Half stamps wrap at 2^31. t1 = 0xFFFFFFF0 and t2 = 0x10 give halves 0x7FFFFFF8 and 8, so the
    // span is 8 + 0x80000000 - 0x7FFFFFF8 = 16. A zero span becomes 1 so the division below stays
    // finite.
    std::int64_t halfUnits = half2 < half1 ? half2 + kHalfStampWrap - half1 : half2 - half1;
    if (halfUnits == 0) halfUnits = 1;

    // One payload is taken off because n stamps bound n - 1 datagram intervals. 3,400 kept
    // datagrams leave 4,853,772 bytes. Over 12,500,000 half units this gives 38.830176 Mbit/s,
    // stored as 38,830,176 bit/s and 4,853,772 byte/s.
    const double megabits =
        double(std::int64_t(out.tsBytes) - std::int64_t(kPayloadSize)) / double(halfUnits) * kRateScale;
    const std::int32_t bitRate = bitRateFromMegabits(megabits);
    sync.values[4] = bitRate;
    table[kSyncExtraRecord].values[4] = bitRate / 8;

    // The integer division drops the remainder before scaling. 12,500,000 half units give 125,000
    // x 8 = 1,000,000 us. Fewer than 100 give 0, which is raised to 1.
    std::int64_t sampleTimeUs = (halfUnits / kSampleTimeDivisor) * kSampleTimeFactor;
    if (sampleTimeUs == 0) sampleTimeUs = 1;
    sync.values[5] = static_cast<std::int32_t>(sampleTimeUs);
    return out;
}

} // namespace tervane::ts
