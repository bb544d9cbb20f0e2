/*
 * Produces the bytes a stream carries, either by looping over a file held in memory or by
 * generating TS packets one at a time. fill copies from whichever source is set and builds the
 * next generated packet only when the current one is used up, so one packet can be split across
 * two fills. Generated packets follow a schedule driven by the packet index and the bit rate: null
 * packets at a fixed share, PAT and PMT with an SDT every few rounds at a fixed interval,
 * PCR-bearing video packets at their own interval, and otherwise video and audio packets with
 * pseudo-random payload. setBitRate changes the packet timing, and rewind restarts generation from
 * packet 0 with the same options.
 */
#include "sim/TsSource.h"

#include "common/ByteWriter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <fstream>

namespace tervane::sim {

namespace {

constexpr std::uint32_t kCrcPolynomial = 0x04C11DB7;
constexpr std::uint8_t kPayloadUnitStart = 0x40;
constexpr std::uint8_t kPayloadOnly = 0x10; // adaptation_field_control = 01
constexpr std::uint8_t kTableIdPat = 0x00;
constexpr std::uint8_t kTableIdPmt = 0x02;
constexpr std::uint16_t kProgramNumber = 1;
constexpr std::uint8_t kStreamTypeVideo = 0x02;
constexpr std::uint8_t kStreamTypeAudio = 0x03;
constexpr std::uint8_t kTableIdSdt = 0x42;
constexpr std::uint8_t kWithAdaptation = 0x30; // adaptation field and payload
constexpr std::uint8_t kPcrFlag = 0x10;
constexpr std::uint8_t kServiceDescriptor = 0x48;
constexpr std::uint8_t kDigitalTelevision = 0x01;
constexpr double kTableIntervalSeconds = 0.040;
constexpr int kSdtEveryRounds = 5; // 200 ms
constexpr double kPcrIntervalSeconds = 0.030;
constexpr double kPcrHz = 27'000'000.0;
constexpr double kPcrStartSeconds = 100.0; // PCR values start here, not at 0
// The PCR base field is 33 bits wide, so the base wraps modulo 2^33.
constexpr std::uint64_t kPcrBaseWrap = std::uint64_t(1) << 33;
// A 204-byte packet keeps these trailing bytes at zero, because only the first kTsPacketSize bytes
// are ever written.
constexpr std::size_t kParityBytes = kTsPacketSize204 - kTsPacketSize;

// Packet header + pointer field, then a PSI section whose CRC is appended here.
void writeSectionPacket(std::vector<std::uint8_t>& packet, std::uint16_t pid, std::uint8_t continuity,
                        std::span<const std::uint8_t> sectionWithoutCrc, bool wrongCrc = false) {
    // 0xFF fills whatever the section leaves of the 188 bytes.
    std::fill(packet.begin(), packet.begin() + kTsPacketSize, 0xFF);
    common::ByteWriter w(std::span<std::uint8_t>(packet.data(), kTsPacketSize));
    w.putUInt8(kTsSyncByte);
    w.putUInt16BE(static_cast<std::uint16_t>(kPayloadUnitStart << 8 | pid));
    w.putUInt8(static_cast<std::uint8_t>(kPayloadOnly | (continuity & 0x0F)));
    // A pointer of 0 means the section starts right after this byte.
    w.putUInt8(0); // pointer field
    w.putBytes(sectionWithoutCrc);
    // wrongCrc flips one bit of the CRC, so the section fails its check.
    w.putUInt32BE(mpegCrc32(sectionWithoutCrc) ^ (wrongCrc ? 0x00010000u : 0u));
}

// SDT actual: one service (programme 1) with its service descriptor.
std::vector<std::uint8_t> sdtSection(std::uint16_t tsId) {
    const std::string provider = kProviderName;
    const std::string name = kServiceName;
    // Tag and length (2), then service type and the two string lengths (3), then the strings: a
    // 4-byte provider and a 6-byte name give 15.
    const std::size_t descriptor = 2 + 3 + provider.size() + name.size();
    // section_length counts every byte after the length field: 8 header bytes, the 5-byte service
    // entry, the descriptor and the 4-byte CRC. The buffer leaves out the CRC, which
    // writeSectionPacket appends.
    const std::size_t length = 8 + 5 + descriptor + 4;
    std::vector<std::uint8_t> s(3 + length - 4, 0);
    common::ByteWriter w(s);
    w.putUInt8(kTableIdSdt);
    w.putUInt16BE(static_cast<std::uint16_t>(0xF000 | length));
    w.putUInt16BE(tsId);
    w.putUInt8(0xC1);
    w.putUInt8(0);
    w.putUInt8(0);
    w.putUInt16BE(1); // original network id
    w.putUInt8(0xFF);
    w.putUInt16BE(kProgramNumber);
    w.putUInt8(0xFC);
    w.putUInt16BE(static_cast<std::uint16_t>(0x8000 | descriptor)); // running, free
    w.putUInt8(kServiceDescriptor);
    w.putUInt8(static_cast<std::uint8_t>(descriptor - 2));
    w.putUInt8(kDigitalTelevision);
    w.putUInt8(static_cast<std::uint8_t>(provider.size()));
    w.putBytes(std::span(reinterpret_cast<const std::uint8_t*>(provider.data()), provider.size()));
    w.putUInt8(static_cast<std::uint8_t>(name.size()));
    w.putBytes(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
    return s;
}

std::vector<std::uint8_t> patSection(std::uint16_t tsId) {
    std::vector<std::uint8_t> s(12, 0);
    common::ByteWriter w(s);
    w.putUInt8(kTableIdPat);
    w.putUInt16BE(0xB000 | 13); // syntax bit, length: 5 + one program + CRC
    w.putUInt16BE(tsId);
    w.putUInt8(0xC1); // version 0, current
    w.putUInt8(0);
    w.putUInt8(0);
    w.putUInt16BE(kProgramNumber);
    w.putUInt16BE(0xE000 | kPmtPid);
    return s;
}

std::vector<std::uint8_t> pmtSection() {
    // 22 = 3 + 23 − 4: the table id and length bytes plus the section length, minus the CRC
    // appended later; the PAT's 12 follows the same rule from 13.
    std::vector<std::uint8_t> s(22, 0);
    common::ByteWriter w(s);
    w.putUInt8(kTableIdPmt);
    w.putUInt16BE(0xB000 | 23); // 9 + two streams of 5 + CRC
    w.putUInt16BE(kProgramNumber);
    w.putUInt8(0xC1);
    w.putUInt8(0);
    w.putUInt8(0);
    w.putUInt16BE(0xE000 | kVideoPid); // PCR PID
    w.putUInt16BE(0xF000);             // no program descriptors
    w.putUInt8(kStreamTypeVideo);      // MPEG-2 video
    w.putUInt16BE(0xE000 | kVideoPid);
    w.putUInt16BE(0xF000);
    w.putUInt8(kStreamTypeAudio);
    w.putUInt16BE(0xE000 | kAudioPid);
    w.putUInt16BE(0xF000);
    return s;
}

} // namespace

std::uint32_t mpegCrc32(std::span<const std::uint8_t> bytes) {
    // MSB-first, starting from all ones with no final inversion; run over a section followed by
    // its own big-endian CRC, it gives 0.
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= std::uint32_t(b) << 24;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ kCrcPolynomial : crc << 1;
    }
    return crc;
}

std::optional<TsSource> TsSource::fromFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    std::vector<char> chunk(64 * 1024);
    // At most kMaxTsFileBytes are read; the last request asks only for the remainder, and gcount
    // gives the bytes actually read when the file ends mid-chunk.
    while (in && bytes->size() < kMaxTsFileBytes) {
        in.read(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), kMaxTsFileBytes - bytes->size())));
        bytes->insert(bytes->end(), chunk.begin(), chunk.begin() + in.gcount());
    }
    // An empty file is refused because fill takes the file position modulo the file size.
    if (bytes->empty()) {
        if (error) *error = path + " is empty";
        return std::nullopt;
    }
    TsSource source;
    source.m_file = std::move(bytes);
    return source;
}

TsSource TsSource::generated(const StreamOptions& options) {
    TsSource source;
    source.m_options = options;
    // The null share is clamped to 0–100, and any packet size other than 204 becomes 188.
    source.m_options.nullSharePercent = std::clamp(options.nullSharePercent, 0, 100);
    source.m_options.packetSize =
        options.packetSize == int(kTsPacketSize204) ? int(kTsPacketSize204) : int(kTsPacketSize);
    source.m_packet.assign(static_cast<std::size_t>(source.m_options.packetSize), 0);
    source.m_packetPosition = source.m_packet.size(); // nothing pending: build on first use
    return source;
}

void TsSource::rewind() {
    if (m_file) {
        m_filePosition = 0;
        return;
    }
    *this = generated(m_options);
}

void TsSource::fill(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        if (m_file) {
            // Copies up to the end of the file, then the position wraps to 0: a 1,000-byte file
            // filling 1,428 bytes gives 1,000 bytes, then 428 from the start.
            const std::size_t n = std::min(out.size() - done, m_file->size() - m_filePosition);
            std::copy_n(m_file->begin() + static_cast<std::ptrdiff_t>(m_filePosition), n,
                        out.begin() + static_cast<std::ptrdiff_t>(done));
            done += n;
            m_filePosition = (m_filePosition + n) % m_file->size();
            continue;
        }
        if (m_packetPosition == m_packet.size()) nextGeneratedPacket();
        const std::size_t n = std::min(out.size() - done, m_packet.size() - m_packetPosition);
        std::copy_n(m_packet.begin() + static_cast<std::ptrdiff_t>(m_packetPosition), n,
                    out.begin() + static_cast<std::ptrdiff_t>(done));
        done += n;
        m_packetPosition += n;
    }
}

void TsSource::setBitRate(std::int64_t bitsPerSecond) {
    // A rate of 0 or less is ignored, and the previous rate stays.
    if (bitsPerSecond > 0) m_options.bitRate = bitsPerSecond;
}

double TsSource::packetSeconds() const {
    const double rate = m_options.bitRate > 0 ? double(m_options.bitRate) : double(kDefaultStreamBitRate);
    // One packet's duration: 188 bytes at 1,504,000 bit/s is 1 ms. A 204-byte packet counts as
    // longer.
    return double(m_packet.size()) * 8.0 / rate;
}

// The noise state carries over from packet to packet. Bytes from kTsPacketSize onward are not
// touched.
void TsSource::fillPayload(std::size_t from) {
    for (std::size_t k = from; k < kTsPacketSize; ++k) {
        m_noise = m_noise * 1664525u + 1013904223u; // LCG: cheap, deterministic filler
        m_packet[k] = static_cast<std::uint8_t>(m_noise >> 24);
    }
}

void TsSource::nextGeneratedPacket() {
    const std::uint64_t i = m_packetIndex++;
    const double seconds = double(i) * packetSeconds();
    const auto share = static_cast<std::uint64_t>(m_options.nullSharePercent);
    // Exactly share null packets in every hundred, spread evenly.
    const bool isNull = (i + 1) * share / 100 > i * share / 100;
    std::fill(m_packet.begin(), m_packet.end(), 0);
    m_packetPosition = 0;
    auto nullPacket = [this] {
        std::fill(m_packet.begin(), m_packet.begin() + kTsPacketSize, 0xFF);
        m_packet[0] = kTsSyncByte;
        m_packet[1] = static_cast<std::uint8_t>(kNullPid >> 8);
        m_packet[2] = static_cast<std::uint8_t>(kNullPid & 0xFF);
        m_packet[3] = kPayloadOnly;
    };
    if (isNull) return nullPacket();
    ++m_payloadPackets;
    // A new round starts only when none is pending. Rounds 0, 5, 10 and so on carry an SDT. The
    // next time advances by a fixed step, so a source that falls behind emits rounds back to back
    // instead of drifting.
    if (m_tablesPending == 0 && seconds >= m_nextTablesSeconds) {
        m_tablesPending = m_tableRound % kSdtEveryRounds == 0 ? 3 : 2;
        ++m_tableRound;
        m_nextTablesSeconds += kTableIntervalSeconds;
    }
    if (m_tablesPending > 0) {
        // m_tableRound was already advanced when the round began, so subtracting 1 recovers the
        // round being sent.
        const bool withSdt = (m_tableRound - 1) % kSdtEveryRounds == 0;
        // In an SDT round, pending values 3, 2 and 1 give PAT, PMT and SDT in that order.
        const int which = (withSdt ? 3 : 2) - m_tablesPending--; // 0 PAT, 1 PMT, 2 SDT
        if (which == 0) {
            // The PAT slot becomes a null packet, so table timing is kept and the PAT continuity
            // counter does not advance.
            if (m_options.withoutPat) return nullPacket();
            writeSectionPacket(m_packet, kPatPid, m_continuity[0]++, patSection(m_options.tsId));
        } else if (which == 1) {
            writeSectionPacket(m_packet, kPmtPid, m_continuity[1]++, pmtSection());
        } else {
            writeSectionPacket(m_packet, kSdtPid, m_continuity[4]++, sdtSection(m_options.tsId), m_options.badCrc);
        }
        return;
    }
    const bool pcr = seconds >= m_nextPcrSeconds;
    // The PCR packet wins its slot; otherwise every fourth non-null packet, table packets
    // included, goes to audio.
    const bool audio = !pcr && m_payloadPackets % 4 == 3;
    const std::uint16_t pid = audio ? kAudioPid : kVideoPid;
    std::uint8_t& cc = m_continuity[audio ? 3 : 2];
    // m_videoPackets advances only when errors are requested. With an interval of 10, every tenth
    // video packet skips one counter value.
    if (!audio && m_options.continuityErrorEvery > 0 &&
        ++m_videoPackets % static_cast<std::uint64_t>(m_options.continuityErrorEvery) == 0)
        ++cc; // one counter value left out
    m_packet[0] = kTsSyncByte;
    // Only PCR packets set payload_unit_start.
    m_packet[1] = static_cast<std::uint8_t>((pcr ? kPayloadUnitStart : 0) | (pid >> 8));
    m_packet[2] = static_cast<std::uint8_t>(pid & 0xFF);
    m_packet[3] = static_cast<std::uint8_t>(kPayloadOnly | (cc++ & 0x0F));
    if (!pcr) return fillPayload(4);
    // The next PCR time advances by a fixed step from the last one, not from the current time.
    m_nextPcrSeconds += kPcrIntervalSeconds;
    double jitter = 0;
    if (m_options.pcrJitterUs > 0) {
        m_jitterNoise = m_jitterNoise * 1664525u + 1013904223u;
        // The top 24 bits of the state map to a uniform value in [−pcrJitterUs, +pcrJitterUs)
        // microseconds.
        jitter = (double(m_jitterNoise >> 8) / double(1u << 24) * 2.0 - 1.0) * m_options.pcrJitterUs * 1e-6;
    }
    // Offsetting by kPcrStartSeconds keeps a negative jitter from pushing the value below zero.
    // Example: at 0.5 s with no jitter, 100.5 × 27,000,000 = 2,713,500,000 ticks, giving base
    // 9,045,000 and extension 0.
    const auto ticks = static_cast<std::uint64_t>(std::llround((seconds + kPcrStartSeconds + jitter) * kPcrHz));
    const std::uint64_t base = (ticks / 300) % kPcrBaseWrap;
    const std::uint64_t extension = ticks % 300;
    // adaptation_field_control becomes 11, keeping the continuity counter already written.
    m_packet[3] = static_cast<std::uint8_t>(kWithAdaptation | (m_packet[3] & 0x0F));
    // The adaptation field length of 7 covers the flags byte and the 6 PCR bytes.
    m_packet[4] = 7;
    m_packet[5] = kPcrFlag;
    m_packet[6] = static_cast<std::uint8_t>(base >> 25);
    m_packet[7] = static_cast<std::uint8_t>(base >> 17);
    m_packet[8] = static_cast<std::uint8_t>(base >> 9);
    m_packet[9] = static_cast<std::uint8_t>(base >> 1);
    // The 33-bit base fills bytes 6–9 and the top bit of byte 10. Six reserved one bits follow,
    // then the 9-bit extension, whose high bit ends byte 10.
    m_packet[10] = static_cast<std::uint8_t>(((base & 1) << 7) | 0x7E | (extension >> 8));
    m_packet[11] = static_cast<std::uint8_t>(extension & 0xFF);
    // Random payload starts after the 4-byte header and the 8-byte adaptation field.
    fillPayload(12);
    static_assert(kParityBytes == 16);
}

} // namespace tervane::sim
