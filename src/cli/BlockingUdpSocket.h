#pragma once
// A plain POSIX UDP socket with bounded blocking receives. Every datagram sent or received
// can be hex-dumped to a trace stream with its direction, size and peer.

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace tervane::cli {

struct UdpPeer {
    std::string address; // dotted IPv4
    std::uint16_t port = 0;
};

struct UdpDatagram {
    std::vector<std::uint8_t> bytes;
    UdpPeer peer;
};

// Whether the text is a dotted IPv4 address (four decimal octets).
bool isDottedIpv4(const std::string& text);
// The local address to bind for answers from this controller: loopback for a loopback
// controller, so nothing is exposed beyond the machine; otherwise every local address.
std::string bindAddressFor(const std::string& controllerAddress);

class BlockingUdpSocket {
public:
    explicit BlockingUdpSocket(std::ostream* trace = nullptr) : m_trace(trace) {}
    ~BlockingUdpSocket();
    BlockingUdpSocket(const BlockingUdpSocket&) = delete;
    BlockingUdpSocket& operator=(const BlockingUdpSocket&) = delete;

    // Binds bindAddress:port (0 = any free port). False with a reason on failure.
    bool open(const std::string& bindAddress, std::uint16_t port, std::string& error);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    std::uint16_t localPort() const;

    bool sendTo(std::span<const std::uint8_t> bytes, const UdpPeer& to, std::string& error);
    // Waits at most timeout for one datagram; empty on timeout or error.
    std::optional<UdpDatagram> receive(std::chrono::milliseconds timeout);

private:
    void traceDatagram(const char* direction, std::span<const std::uint8_t> bytes, const char* preposition,
                       const UdpPeer& peer) const;

    int m_fd = -1;
    std::ostream* m_trace = nullptr;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace tervane::cli
