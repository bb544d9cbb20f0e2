#pragma once
// The transport stream the simulated modulator has at its input: the bytes of a TS file
// played in a loop, or a generated stream like an encoder's: PAT (chosen TS id) and PMT every
// 40 ms, an SDT with the service's name every 200 ms, a video PID carrying the PCR every 30 ms,
// an audio PID and a chosen share of null packets; 188- or 204-byte packets. The generated
// stream can carry the faults of StreamOptions.

#include "sim/SimOptions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tervane::sim {

inline constexpr std::size_t kTsPacketSize = 188;
inline constexpr std::size_t kTsPacketSize204 = 204;
inline constexpr std::uint8_t kTsSyncByte = 0x47;
inline constexpr std::uint16_t kPatPid = 0x0000;
inline constexpr std::uint16_t kPmtPid = 0x0100;
inline constexpr std::uint16_t kVideoPid = 0x0101;
inline constexpr std::uint16_t kAudioPid = 0x0102;
inline constexpr std::uint16_t kSdtPid = 0x0011;
inline constexpr const char* kServiceName = "Simulated Service";
inline constexpr const char* kProviderName = "qvnet-sim";
inline constexpr std::uint16_t kNullPid = 0x1FFF;
inline constexpr std::size_t kMaxTsFileBytes = 64u * 1024u * 1024u;

class TsSource {
public:
    // Reads the whole file (at most kMaxTsFileBytes); empty optional with a reason on failure.
    static std::optional<TsSource> fromFile(const std::string& path, std::string* error);
    static TsSource generated(const StreamOptions& options);

    // Writes the next bytes of the endless stream, continuing where the last call ended.
    void fill(std::span<std::uint8_t> out);
    void rewind();

    std::uint64_t packetsProduced() const { return m_packetIndex; }
    // The rate the generated packets are timed at (PCR values, table intervals); 0 keeps it.
    void setBitRate(std::int64_t bitsPerSecond);

private:
    TsSource() = default;
    void nextGeneratedPacket();

    std::shared_ptr<const std::vector<std::uint8_t>> m_file; // shared between copies
    std::size_t m_filePosition = 0;

    StreamOptions m_options;
    std::vector<std::uint8_t> m_packet; // the generated packet being handed out
    std::size_t m_packetPosition = 0;
    std::uint64_t m_packetIndex = 0;
    std::uint64_t m_payloadPackets = 0;
    void fillPayload(std::size_t from);
    double packetSeconds() const;

    std::uint8_t m_continuity[5] = {};  // PAT, PMT, video, audio, SDT
    std::uint32_t m_noise = 0x12345678; // payload filler
    std::uint32_t m_jitterNoise = 0x9E3779B9;
    double m_nextTablesSeconds = 0;
    double m_nextPcrSeconds = 0;
    int m_tableRound = 0;
    int m_tablesPending = 0; // of PAT, PMT (and SDT) still to go out in this round
    std::uint64_t m_videoPackets = 0;
};

// MPEG-2 CRC-32 of a PSI section (polynomial 0x04C11DB7, no reflection, initial all ones).
std::uint32_t mpegCrc32(std::span<const std::uint8_t> bytes);

} // namespace tervane::sim
