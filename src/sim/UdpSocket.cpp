#include "sim/UdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace tervane::sim {

namespace {

// Size of the receive buffer, so that any UDP payload fits; the buffer is shrunk to the length
// actually read.
constexpr std::size_t kMaxDatagram = 65536;

sockaddr_in loopback(std::uint16_t port, std::uint32_t address = kLoopbackAddress) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);
    return a;
}

} // namespace

std::optional<std::uint32_t> parseIpv4Address(const std::string& text) {
    in_addr parsed{};
    // inet_pton takes exactly four decimal octets, unlike inet_aton's shorthand forms.
    if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return std::nullopt;
    return ntohl(parsed.s_addr);
}

std::string formatIpv4Address(std::uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

UdpSocket::~UdpSocket() { close(); }

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_port(std::exchange(other.m_port, 0)) {}

// Without the self-move check, close() would shut the very descriptor about to be taken over.
UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_port = std::exchange(other.m_port, 0);
    }
    return *this;
}

// Closing first means a failed call leaves the object closed rather than holding its previous
// socket; the address check comes before socket(), so a non-loopback address opens nothing.
bool UdpSocket::bindLoopback(std::uint16_t port, std::string* error, std::uint32_t address) {
    close();
    if (!isLoopbackAddress(address)) {
        if (error) *error = formatIpv4Address(address) + " is not a loopback address (127.0.0.0/8)";
        return false;
    }
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        if (error) *error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in a = loopback(port, address);
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        if (error)
            *error = "bind " + formatIpv4Address(address) + ":" + std::to_string(port) + ": " + std::strerror(errno);
        close();
        return false;
    }
    // With port 0 the kernel picks the port, so it is read back here; m_port carries the real
    // number for the caller.
    socklen_t len = sizeof a;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (error) *error = std::string("getsockname: ") + std::strerror(errno);
        close();
        return false;
    }
    m_port = ntohs(a.sin_port);
    return true;
}

void UdpSocket::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_port = 0;
}

bool UdpSocket::sendToLoopback(std::uint16_t port, std::span<const std::uint8_t> bytes) {
    // Port 0 is no valid destination; a send that writes fewer bytes than given also reports
    // false.
    if (m_fd < 0 || port == 0) return false;
    const sockaddr_in a = loopback(port);
    const ssize_t n = ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    return n == static_cast<ssize_t>(bytes.size());
}

std::optional<UdpReceived> UdpSocket::receive(std::chrono::milliseconds timeout) {
    if (m_fd < 0) return std::nullopt;
    pollfd p{m_fd, POLLIN, 0};
    // A negative timeout becomes 0, a check without waiting.
    const int ms = timeout.count() < 0 ? 0 : static_cast<int>(timeout.count());
    // A timeout (0) or a poll error (negative), or readiness without POLLIN such as POLLERR alone,
    // gives nothing.
    if (::poll(&p, 1, ms) <= 0 || (p.revents & POLLIN) == 0) return std::nullopt;
    UdpReceived out;
    out.bytes.resize(kMaxDatagram);
    sockaddr_in from{};
    socklen_t len = sizeof from;
    // MSG_DONTWAIT keeps the read from blocking if the datagram poll reported is gone; n is then
    // negative and nothing is returned.
    const ssize_t n =
        ::recvfrom(m_fd, out.bytes.data(), out.bytes.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return std::nullopt;
    out.bytes.resize(static_cast<std::size_t>(n));
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
    out.peerAddress = text;
    out.peerPort = ntohs(from.sin_port);
    return out;
}

} // namespace tervane::sim
