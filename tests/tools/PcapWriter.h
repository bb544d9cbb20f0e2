#pragma once
// Writes UDP datagrams between IPv4 addresses into a pcap file (raw IP link type) through
// libpcap's dump functions, without a capture device and without privileges.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tervane::tooltest {

struct CapturedDatagram {
    std::uint32_t sourceAddress = 0x7F000001; // host byte order
    std::uint16_t sourcePort = 0;
    std::uint32_t destinationAddress = 0x7F000001;
    std::uint16_t destinationPort = 0;
    std::vector<std::uint8_t> bytes;
    std::chrono::system_clock::time_point at = std::chrono::system_clock::now();
};

// The IPv4 and UDP headers around a datagram, as they go on the wire.
std::vector<std::uint8_t> ipv4UdpPacket(const CapturedDatagram& datagram);

// Writes every datagram in order; false with the reason when the file cannot be written.
bool writePcap(const std::string& path, const std::vector<CapturedDatagram>& datagrams, std::string& error);

} // namespace tervane::tooltest
