#pragma once
// Hand-built transport streams for the details analysis: a programme with a PAT, a PMT, an
// SDT, a video PID carrying the PCR, an audio PID and null packets, laid out packet by packet
// at a chosen bit rate, then cut into sampling datagrams whose 25 MHz stamps carry that rate.
// A tamper hook edits any packet after it is built, so each test injects one fault.

#include "ts/Crc32.h"
#include "ts/DetailsAnalysis.h"
#include "ts/ReportTable.h"
#include "ts/SampleAnalysis.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tervane::ts::test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kTestPmtPid = 0x100;
inline constexpr int kTestVideoPid = 0x101;
inline constexpr int kTestAudioPid = 0x102;

// Appends the section's CRC-32 (its own check value is pinned in the tests).
inline Bytes withCrc(Bytes section) {
    const std::uint32_t crc = mpegCrc32(section);
    for (int shift = 24; shift >= 0; shift -= 8) section.push_back(std::uint8_t(crc >> shift));
    return section;
}

// The section bytes stay grouped as the standard lays them out.
// clang-format off
inline Bytes patSection(int tsId, const std::vector<std::pair<int, int>>& programs) {
    const int length = 5 + 4 * int(programs.size()) + 4;
    Bytes s = {0x00, std::uint8_t(0xB0 | (length >> 8)), std::uint8_t(length), std::uint8_t(tsId >> 8), std::uint8_t(tsId),
               0xC1, 0x00, 0x00};
    for (const auto& [number, pid] : programs) {
        s.insert(s.end(), {std::uint8_t(number >> 8), std::uint8_t(number), std::uint8_t(0xE0 | (pid >> 8)), std::uint8_t(pid)});
    }
    return withCrc(s);
}

inline Bytes pmtSection(int program, int pcrPid, const std::vector<std::pair<int, int>>& streams) {
    const int length = 9 + 5 * int(streams.size()) + 4;
    Bytes s = {0x02, std::uint8_t(0xB0 | (length >> 8)), std::uint8_t(length), std::uint8_t(program >> 8), std::uint8_t(program),
               0xC1, 0x00, 0x00, std::uint8_t(0xE0 | (pcrPid >> 8)), std::uint8_t(pcrPid), 0xF0, 0x00};
    for (const auto& [type, pid] : streams)
        s.insert(s.end(), {std::uint8_t(type), std::uint8_t(0xE0 | (pid >> 8)), std::uint8_t(pid), 0xF0, 0x00});
    return withCrc(s);
}

// One service with a service descriptor; names given as raw DVB text bytes.
inline Bytes sdtSection(int tsId, int serviceId, const Bytes& provider, const Bytes& name) {
    Bytes descriptor = {0x48, std::uint8_t(3 + provider.size() + name.size()), 0x01, std::uint8_t(provider.size())};
    descriptor.insert(descriptor.end(), provider.begin(), provider.end());
    descriptor.push_back(std::uint8_t(name.size()));
    descriptor.insert(descriptor.end(), name.begin(), name.end());
    const int length = 8 + 5 + int(descriptor.size()) + 4;
    Bytes s = {0x42, std::uint8_t(0xF0 | (length >> 8)), std::uint8_t(length), std::uint8_t(tsId >> 8), std::uint8_t(tsId),
               0xC1, 0x00, 0x00, 0x00, 0x01, 0xFF, std::uint8_t(serviceId >> 8), std::uint8_t(serviceId), 0xFC,
               std::uint8_t(0x80 | (descriptor.size() >> 8)), std::uint8_t(descriptor.size())};
    s.insert(s.end(), descriptor.begin(), descriptor.end());
    return withCrc(s);
}
// clang-format on

// A 188-byte packet header; the body is 0xFF.
inline Bytes tsPacket(int pid, int continuity, bool payloadStart = false) {
    Bytes p(188, 0xFF);
    p[0] = 0x47;
    p[1] = std::uint8_t((payloadStart ? 0x40 : 0) | (pid >> 8));
    p[2] = std::uint8_t(pid);
    p[3] = std::uint8_t(0x10 | (continuity & 0x0F));
    return p;
}

// A section that fits one packet, behind a zero pointer field.
inline Bytes sectionPacket(int pid, int continuity, const Bytes& section) {
    Bytes p = tsPacket(pid, continuity, true);
    p[4] = 0x00;
    std::copy(section.begin(), section.end(), p.begin() + 5);
    return p;
}

// Adds an adaptation field with a PCR (27 MHz ticks) and, when asked, the discontinuity flag.
inline void putPcr(Bytes& p, std::uint64_t pcr, bool discontinuity = false) {
    p[3] = std::uint8_t(0x30 | (p[3] & 0x0F));
    p[4] = 7;
    p[5] = std::uint8_t(0x10 | (discontinuity ? 0x80 : 0));
    const std::uint64_t base = (pcr / 300) & ((std::uint64_t(1) << 33) - 1);
    const std::uint64_t extension = pcr % 300;
    p[6] = std::uint8_t(base >> 25);
    p[7] = std::uint8_t(base >> 17);
    p[8] = std::uint8_t(base >> 9);
    p[9] = std::uint8_t(base >> 1);
    p[10] = std::uint8_t(((base & 1) << 7) | 0x7E | (extension >> 8));
    p[11] = std::uint8_t(extension);
}

struct StreamPlan {
    double bitRate = 4'000'000;
    double seconds = 1.0;
    double tableEvery = 0.1; // PAT, PMT and SDT
    double pcrEvery = 0.03;
    double pcrPpm = 0;      // the PCR clock runs this much fast
    double pcrJitterUs = 0; // every other PCR this much late
    bool audio = true;
    double pcrJumpAt = -1; // PCRs from this time on jump by pcrJumpSeconds
    double pcrJumpSeconds = 0;
    bool pcrJumpFlagged = false; // the first jumped PCR carries the discontinuity indicator
    // Called for every packet once built: packet index, its time in seconds, its bytes.
    // Clearing the bytes leaves the packet out.
    std::function<void(std::size_t, double, Bytes&)> tamper;
};

inline Bytes buildStream(const StreamPlan& plan) {
    Bytes ts;
    const double packetSeconds = 188.0 * 8.0 / plan.bitRate;
    const auto count = static_cast<std::size_t>(plan.seconds / packetSeconds);
    int cc[0x2000] = {};
    double nextTables = 0, nextPcr = 0;
    int tableTurn = 0, pcrTurn = 0;
    bool jumpSeen = false;
    const Bytes pat = patSection(0x0421, {{1, kTestPmtPid}});
    std::vector<std::pair<int, int>> streams = {{0x1B, kTestVideoPid}, {0x03, kTestAudioPid}};
    const Bytes pmt = pmtSection(1, kTestVideoPid, streams);
    const Bytes sdt = sdtSection(0x0421, 1, {'T', 'e', 's', 't'}, {'O', 'n', 'e'});
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) * packetSeconds;
        Bytes p;
        if (t >= nextTables) {
            const int which = tableTurn++ % 3;
            if (which == 0) p = sectionPacket(0, cc[0]++, pat);
            else if (which == 1) p = sectionPacket(kTestPmtPid, cc[kTestPmtPid]++, pmt);
            else {
                p = sectionPacket(0x11, cc[0x11]++, sdt);
                nextTables += plan.tableEvery;
            }
        } else if (t >= nextPcr) {
            p = tsPacket(kTestVideoPid, cc[kTestVideoPid]++, true);
            const double jitter = (pcrTurn++ % 2) ? plan.pcrJitterUs * 1e-6 : 0.0;
            const bool jumped = plan.pcrJumpAt >= 0 && t >= plan.pcrJumpAt;
            const double jump = jumped ? plan.pcrJumpSeconds : 0.0;
            putPcr(p, std::uint64_t(std::llround((t * (1.0 + plan.pcrPpm * 1e-6) + jitter + jump + 10.0) * 27e6)),
                   jumped && plan.pcrJumpFlagged && !jumpSeen);
            jumpSeen = jumpSeen || jumped;
            nextPcr += plan.pcrEvery;
        } else if (i % 10 == 9) {
            p = tsPacket(0x1FFF, 0);
        } else if (plan.audio && i % 4 == 3) {
            p = tsPacket(kTestAudioPid, cc[kTestAudioPid]++);
        } else {
            p = tsPacket(kTestVideoPid, cc[kTestVideoPid]++);
        }
        if (plan.tamper) plan.tamper(i, t, p);
        ts.insert(ts.end(), p.begin(), p.end());
    }
    return ts;
}

// Sampling datagrams whose stamps advance by 1,428 bytes at the bit rate. The last datagram
// is filled up with null packets, as the stream goes on behind the sample.
inline Bytes toDatagrams(const Bytes& ts, double bitRate) {
    Bytes out;
    const Bytes filler = tsPacket(0x1FFF, 0);
    const double ticksPerDatagram = 1428.0 * 8.0 / bitRate * 25e6;
    std::uint8_t sequence = 0;
    for (std::size_t at = 0, k = 0; at < ts.size(); at += 1428, ++k) {
        for (std::size_t i = 0; i < 1428; ++i)
            out.push_back(at + i < ts.size() ? ts[at + i] : filler[(at + i - ts.size()) % 188]);
        Bytes trailer(32, 0);
        const auto stamp = std::uint32_t(std::llround(double(k) * ticksPerDatagram) + 5000);
        for (int b = 0; b < 4; ++b) trailer[std::size_t(1 + b)] = std::uint8_t(stamp >> (8 * b));
        trailer[7] = sequence++;
        out.insert(out.end(), trailer.begin(), trailer.end());
    }
    return out;
}

struct Analysed {
    std::unique_ptr<ReportTable> table = std::make_unique<ReportTable>();
    SampleAnalysis report;
    StreamDetails details;
};

inline Analysed analyseDatagrams(const Bytes& received) {
    Analysed a;
    a.report = analyzeSample(received, *a.table, {"d", "t"});
    a.details = analyzeDetails(a.report.sample, a.report.format, (*a.table)[kSyncRecord].values[4]);
    return a;
}

inline Analysed analyse(const StreamPlan& plan) {
    return analyseDatagrams(toDatagrams(buildStream(plan), plan.bitRate));
}

inline const HealthIndicator& indicatorOf(const StreamDetails& d, const std::string& id) {
    for (const HealthIndicator& h : d.health)
        if (h.id == id) return h;
    static const HealthIndicator none;
    return none;
}

} // namespace tervane::ts::test
