#pragma once
// A datagram socket on the loopback interface only: it binds 127.0.0.1 and can send to
// 127.0.0.1 only, so nothing the simulator does can reach another host. Owns its descriptor.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tervane::sim {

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

    // Opens the socket and binds 127.0.0.1:port (0 = ephemeral). False with errno text in error.
    bool bindLoopback(std::uint16_t port, std::string* error = nullptr);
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
