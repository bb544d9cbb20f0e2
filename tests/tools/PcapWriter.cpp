/*
 * Builds IPv4/UDP packets around recorded datagrams and writes them to a pcap file whose link type
 * is raw IP, so each record begins with the IPv4 header. writePcap opens a dead libpcap handle
 * that supplies the link type and snapshot length. It then turns each CapturedDatagram into bytes
 * with ipv4UdpPacket and dumps it with that datagram's own time stamp.
 */
#include "tools/PcapWriter.h"

#include <pcap/pcap.h>

#include <memory>

namespace tervane::tooltest {

namespace {
constexpr std::size_t kIpHeaderSize = 20;
constexpr std::size_t kUdpHeaderSize = 8;
constexpr std::uint8_t kUdpProtocol = 17;
constexpr std::uint8_t kTimeToLive = 64;
constexpr int kSnapshotLength = 65535;

// Writes the low 16 bits of value big-endian at index at; higher bits are dropped, and out must
// already hold both bytes.
void put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    out[at] = static_cast<std::uint8_t>(value >> 8);
    out[at + 1] = static_cast<std::uint8_t>(value);
}
// Big-endian 32-bit write as two put16 calls, high half first.
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    put16(out, at, value >> 16);
    put16(out, at + 2, value & 0xFFFF);
}
} // namespace

std::vector<std::uint8_t> ipv4UdpPacket(const CapturedDatagram& d) {
    const std::size_t udpLength = kUdpHeaderSize + d.bytes.size();
    // The buffer starts zero-filled, so identification, flags, fragment offset and the checksum
    // field all begin at zero. The checksum below depends on its own field still being zero while
    // the header is summed.
    std::vector<std::uint8_t> packet(kIpHeaderSize + udpLength, 0);
    packet[0] = 0x45; // version 4, five 32-bit words of header
    put16(packet, 2, static_cast<std::uint32_t>(packet.size()));
    packet[8] = kTimeToLive;
    packet[9] = kUdpProtocol;
    put32(packet, 12, d.sourceAddress);
    put32(packet, 16, d.destinationAddress);
    // The header checksum is the ones'-complement sum of the ten 16-bit header words, with carries
    // folded back in and the result inverted. For example, a sum of 0x2B3C4 folds to 0xB3C4 + 0x2
    // = 0xB3C6 and is stored as 0x4C39.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kIpHeaderSize; i += 2)
        sum += static_cast<std::uint32_t>(packet[i] << 8 | packet[i + 1]);
    while (sum > 0xFFFF) sum = (sum & 0xFFFF) + (sum >> 16);
    put16(packet, 10, ~sum & 0xFFFF);
    put16(packet, kIpHeaderSize, d.sourcePort);
    put16(packet, kIpHeaderSize + 2, d.destinationPort);
    put16(packet, kIpHeaderSize + 4, static_cast<std::uint32_t>(udpLength)); // checksum 0: not computed
    // The payload follows the 8-byte UDP header; an empty payload gives a 28-byte packet.
    std::copy(d.bytes.begin(), d.bytes.end(),
              packet.begin() + static_cast<std::ptrdiff_t>(kIpHeaderSize + kUdpHeaderSize));
    return packet;
}

bool writePcap(const std::string& path, const std::vector<CapturedDatagram>& datagrams, std::string& error) {
    // The dumper is declared after this handle, so it is destroyed and closed first, before the
    // handle it was opened on.
    const std::unique_ptr<pcap_t, decltype(&pcap_close)> dead(pcap_open_dead(DLT_RAW, kSnapshotLength), &pcap_close);
    if (!dead) {
        error = "pcap_open_dead failed";
        return false;
    }
    const std::unique_ptr<pcap_dumper_t, decltype(&pcap_dump_close)> dumper(pcap_dump_open(dead.get(), path.c_str()),
                                                                            &pcap_dump_close);
    if (!dumper) {
        error = pcap_geterr(dead.get());
        return false;
    }
    for (const CapturedDatagram& d : datagrams) {
        const std::vector<std::uint8_t> packet = ipv4UdpPacket(d);
        // The time stamp is split into whole seconds and a microsecond remainder; for example, 1.5
        // s after the epoch becomes tv_sec 1 and tv_usec 500000.
        const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(d.at.time_since_epoch()).count();
        pcap_pkthdr header{};
        header.ts.tv_sec = static_cast<time_t>(sinceEpoch / 1000000);
        header.ts.tv_usec = static_cast<suseconds_t>(sinceEpoch % 1000000);
        header.caplen = static_cast<bpf_u_int32>(packet.size());
        header.len = header.caplen;
        pcap_dump(reinterpret_cast<u_char*>(dumper.get()), &header, packet.data());
    }
    return true;
}

} // namespace tervane::tooltest
