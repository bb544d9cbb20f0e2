#pragma once
// Hand-built transport-stream samples: packets laid out byte by byte from the MPEG-TS header
// layout, cut into the device's 1,460-byte sampling datagrams (1,428 stream bytes, then a
// 32-byte trailer with a little-endian time stamp at bytes 1-4 and the counter at byte 7).

#include <cstdint>
#include <vector>

namespace tervane::ts::test {

using Bytes = std::vector<std::uint8_t>;

// A 188-byte packet: sync, PUSI/PID, payload-only with counter 0, body filled with `fill`.
inline Bytes packet(int pid, bool payloadStart, std::uint8_t fill = 0xFF) {
    Bytes p(188, fill);
    p[0] = 0x47;
    p[1] = std::uint8_t((payloadStart ? 0x40 : 0x00) | ((pid >> 8) & 0x1F));
    p[2] = std::uint8_t(pid & 0xFF);
    p[3] = 0x10;
    return p;
}

inline Bytes nullPacket() { return packet(0x1FFF, false); }

// A PAT section start: pointer 0, table 0x00, section length 13, the TS id, version 0,
// one program. tableId lets a test build a PID-0 start of another table.
inline Bytes patPacket(int tsId, std::uint8_t tableId = 0x00) {
    Bytes p = packet(0, true);
    const std::uint8_t section[] = {
        0x00, tableId, 0xB0, 0x0D, std::uint8_t(tsId >> 8), std::uint8_t(tsId), 0xC1, 0x00, 0x00,
        0x00, 0x01,    0xE1, 0x00};
    for (std::size_t i = 0; i < sizeof section; ++i) p[4 + i] = section[i];
    return p;
}

// 188 bytes plus 16 parity bytes, as a 204-byte stream carries them.
inline Bytes with204(Bytes p) {
    p.resize(204, 0x00);
    return p;
}

inline void append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

struct DatagramStamps {
    std::uint32_t first = 1000;
    std::uint32_t step = 7140; // 1,428 bytes per 285.6 us: 40,000,000 bit/s
};

// Cuts ts into datagrams (the last one padded with 0xAA), numbering them from firstSequence.
inline Bytes datagrams(const Bytes& ts, std::uint8_t firstSequence = 0, DatagramStamps stamps = {}) {
    Bytes out;
    std::uint8_t sequence = firstSequence;
    std::uint32_t stamp = stamps.first;
    for (std::size_t at = 0; at < ts.size(); at += 1428) {
        for (std::size_t i = 0; i < 1428; ++i) out.push_back(at + i < ts.size() ? ts[at + i] : 0xAA);
        Bytes trailer(32, 0x5C);
        trailer[1] = std::uint8_t(stamp);
        trailer[2] = std::uint8_t(stamp >> 8);
        trailer[3] = std::uint8_t(stamp >> 16);
        trailer[4] = std::uint8_t(stamp >> 24);
        trailer[7] = sequence++;
        append(out, trailer);
        stamp += stamps.step;
    }
    return out;
}

// Datagrams carrying only a counter, for tests of the run search.
inline Bytes sequenceOnly(const std::vector<int>& sequences) {
    Bytes out;
    for (int s : sequences) {
        Bytes d(1460, std::uint8_t(s));
        d[1428 + 7] = std::uint8_t(s);
        append(out, d);
    }
    return out;
}

} // namespace tervane::ts::test
