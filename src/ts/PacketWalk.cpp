/*
 * Walks the stream packet by packet from the first sync, and maps stream offsets to arrival times.
 * walkPackets keeps the position and running number of each packet that has a good sync byte,
 * counts wrong sync bytes, and searches again after two wrong ones in a row. ArrivalClock turns
 * the trailers' datagram stamps into seconds and interpolates within each datagram.
 */
#include "ts/PacketWalk.h"

#include "ts/PacketFormat.h"

namespace tervane::ts {

namespace {
constexpr int kSyncLossRun = 2;    // wrong sync bytes in a row that lose the sync
constexpr int kSyncAcquireRun = 5; // correct sync bytes one packet apart that regain it

// Reads the stamp as a little-endian 32-bit value from the datagram's trailer.
std::uint32_t stampOf(const std::vector<std::uint8_t>& trailers, std::size_t datagram) {
    const std::size_t at = datagram * kTrailerSize + kTimeStampOffset;
    return std::uint32_t(trailers[at]) | (std::uint32_t(trailers[at + 1]) << 8) |
           (std::uint32_t(trailers[at + 2]) << 16) | (std::uint32_t(trailers[at + 3]) << 24);
}
} // namespace

PacketWalk walkPackets(std::span<const std::uint8_t> stream, std::size_t packetSize, std::size_t firstSync) {
    PacketWalk walk;
    if (packetSize < kTsPacketBytes) return walk;
    walk.packets.reserve(stream.size() / packetSize + 1);
    std::size_t pos = firstSync;
    int wrongInRow = 0;
    while (pos + kTsPacketBytes <= stream.size()) {
        // Each visited position takes a number, good or bad, so error packet numbers count
        // positions rather than kept packets.
        const std::uint32_t number = walk.packetsVisited++;
        if (stream[pos] == kSyncByte) {
            wrongInRow = 0;
            walk.packets.push_back({static_cast<std::uint32_t>(pos), number});
            pos += packetSize;
            continue;
        }
        if (walk.syncByteErrors++ == 0) walk.firstSyncByteError = number;
        // After a single wrong byte the walk steps on one packet without keeping it; a second
        // wrong byte in a row counts as a sync loss.
        if (++wrongInRow < kSyncLossRun) {
            pos += packetSize;
            continue;
        }
        if (walk.syncLosses++ == 0) walk.firstSyncLoss = number;
        // Search byte by byte for five sync bytes one packet apart.
        std::size_t found = stream.size();
        // The bound keeps c + 4·packetSize inside the stream, so all five reads are valid; if
        // nothing is found, the walk ends.
        for (std::size_t c = pos + 1; c + (kSyncAcquireRun - 1) * packetSize < stream.size(); ++c) {
            bool all = true;
            for (int k = 0; all && k < kSyncAcquireRun; ++k) all = stream[c + std::size_t(k) * packetSize] == kSyncByte;
            if (all) {
                found = c;
                break;
            }
        }
        if (found == stream.size()) break;
        pos = found;
        wrongInRow = 0;
    }
    return walk;
}

ArrivalClock::ArrivalClock(const ReassembledSample& sample, double fallbackBitRate) {
    const std::size_t datagrams = std::min(sample.keptDatagrams, sample.trailers.size() / kTrailerSize);
    m_datagramSeconds.reserve(datagrams);
    const std::uint32_t first = datagrams > 0 ? stampOf(sample.trailers, 0) : 0;
    for (std::size_t d = 0; d < datagrams; ++d)
        m_datagramSeconds.push_back(double(stampOf(sample.trailers, d) - first) / kTimeStampHz); // wraps modulo 2^32
    const double span = datagrams > 1 ? m_datagramSeconds.back() : 0.0;
    // The rate comes from the bytes between the first and last stamp: 11 datagrams spanning 0.01 s
    // give 10·kPayloadSize bytes per 0.01 s.
    if (span > 0) m_bytesPerSecond = double((datagrams - 1) * kPayloadSize) / span;
    else m_bytesPerSecond = fallbackBitRate > 0 ? fallbackBitRate / 8.0 : 0.0;
    const double lastDatagram = m_bytesPerSecond > 0 ? double(kPayloadSize) / m_bytesPerSecond : 0.0;
    // The span ends at the last stamp, so one datagram's duration at the measured rate is added.
    m_covered = datagrams > 0 ? span + lastDatagram : 0.0;
}

double ArrivalClock::secondsAt(std::size_t offset) const {
    if (m_datagramSeconds.empty()) return 0.0;
    std::size_t datagram = offset / kPayloadSize;
    // Clamps to the last datagram and extrapolates from it. Offset 2·kPayloadSize + 100 gives
    // stamp 2 plus 100 bytes at the rate.
    if (datagram >= m_datagramSeconds.size()) datagram = m_datagramSeconds.size() - 1;
    const double inside = double(offset - datagram * kPayloadSize);
    return m_datagramSeconds[datagram] + (m_bytesPerSecond > 0 ? inside / m_bytesPerSecond : 0.0);
}

} // namespace tervane::ts
