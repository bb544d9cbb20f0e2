#pragma once
// Walks the reassembled stream packet by packet as a receiver locks onto it: in sync from the
// first sync byte, a wrong sync byte is a sync byte error, two or more wrong ones in a row
// lose the sync, which comes back at the next five correct sync bytes one packet apart.
// Also places every byte of the stream in time from the datagrams' 25 MHz stamps.

#include "ts/SampleReassembly.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tervane::ts {

inline constexpr double kTimeStampHz = 25'000'000.0;
inline constexpr std::size_t kTsPacketBytes = 188;

struct WalkedPacket {
    std::uint32_t offset = 0; // into the reassembled stream
    std::uint32_t number = 0; // packets counted from 0 at the first sync byte
};

struct PacketWalk {
    std::vector<WalkedPacket> packets; // those with a correct sync byte, in sync
    std::uint32_t packetsVisited = 0;  // numbers handed out, wrong sync bytes included
    std::uint32_t syncByteErrors = 0;
    std::uint32_t firstSyncByteError = 0;
    std::uint32_t syncLosses = 0;
    std::uint32_t firstSyncLoss = 0;
};

// stream: the reassembled bytes only (tsBytes). packetSize 188 or 204.
PacketWalk walkPackets(std::span<const std::uint8_t> stream, std::size_t packetSize, std::size_t firstSync);

// Arrival time of a stream byte: the stamp of its datagram plus its place inside the datagram
// at the measured rate. Seconds from the first kept datagram's stamp.
class ArrivalClock {
public:
    // fallbackBitRate is used when the stamps give no rate (one datagram, equal stamps).
    ArrivalClock(const ReassembledSample& sample, double fallbackBitRate);
    double secondsAt(std::size_t offset) const;
    double bytesPerSecond() const { return m_bytesPerSecond; }
    // From the first byte to the end of the last datagram.
    double coveredSeconds() const { return m_covered; }

private:
    std::vector<double> m_datagramSeconds;
    double m_bytesPerSecond = 0;
    double m_covered = 0;
};

} // namespace tervane::ts
