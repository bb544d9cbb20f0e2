#pragma once
// A datagram socket on the loopback interface only: it binds an address of 127.0.0.0/8
// (127.0.0.1 unless told otherwise) and sends to 127.0.0.1 only, so nothing the simulator
// does can reach another host. Owns its descriptor.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tervane::sim {

inline constexpr std::uint32_t kLoopbackAddress = 0x7F000001; // 127.0.0.1, host byte order

// True for 127.0.0.0/8, the only addresses a simulated device may bind.
constexpr bool isLoopbackAddress(std::uint32_t address) { return (address >> 24) == 127; }

// "127.0.0.5" -> 0x7F000005; nothing for text that is not four dotted octets.
std::optional<std::uint32_t> parseIpv4Address(const std::string& text);

// 0x7F000005 -> "127.0.0.5".
std::string formatIpv4Address(std::uint32_t address);

struct UdpPeer {
    std::uint16_t port = 0; // the address is always 127.0.0.1
};

struct UdpReceived {
    std::vector<std::uint8_t> bytes;
    std::string peerAddress;
    std::uint16_t peerPort = 0;
};

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;

    // Opens the socket and binds address:port (0 = ephemeral); address is in host byte order
    // and must lie in 127.0.0.0/8. False with the reason in error.
    bool bindLoopback(std::uint16_t port, std::string* error = nullptr, std::uint32_t address = kLoopbackAddress);
    bool isOpen() const { return m_fd >= 0; }
    std::uint16_t boundPort() const { return m_port; }
    void close();

    bool sendToLoopback(std::uint16_t port, std::span<const std::uint8_t> bytes);

    // Waits at most timeout for one datagram; nothing on timeout or error.
    std::optional<UdpReceived> receive(std::chrono::milliseconds timeout);

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

} // namespace tervane::sim
