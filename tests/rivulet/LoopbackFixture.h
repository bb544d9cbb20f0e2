#pragma once
// Helpers for driving librivulet.so over loopback only: every datagram goes to 127.0.0.1.

#include "rivulet/Rivulet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace tervane::rivulet::test {

// A port that was free a moment ago: bind a probe to port 0 and release it.
inline std::uint16_t probeFreePort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t length = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    ::close(fd);
    return ntohs(local.sin_port);
}

struct Started {
    std::int32_t result = -1;
    std::uint16_t port = 0;
};

// Starts a reception on a free loopback port, retrying a few times when another
// process took the probed port in between.
inline Started startOnFreePort(std::uint32_t slotSize, std::uint32_t slotCount, std::uint32_t timeLimitMs) {
    Started s;
    for (int attempt = 0; attempt < 5; ++attempt) {
        s.port = probeFreePort();
        s.result = startReceive(htonl(INADDR_LOOPBACK), s.port, slotSize, slotCount, timeLimitMs);
        if (s.result != EADDRINUSE) break;
    }
    return s;
}

class LoopbackSender {
public:
    explicit LoopbackSender(std::uint16_t port) : m_fd(::socket(AF_INET, SOCK_DGRAM, 0)) {
        m_target.sin_family = AF_INET;
        m_target.sin_port = htons(port);
        m_target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~LoopbackSender() { ::close(m_fd); }
    LoopbackSender(const LoopbackSender&) = delete;
    LoopbackSender& operator=(const LoopbackSender&) = delete;

    bool send(const std::vector<std::uint8_t>& bytes) const {
        return ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&m_target),
                        sizeof m_target) == static_cast<ssize_t>(bytes.size());
    }

private:
    int m_fd;
    sockaddr_in m_target{};
};

// A datagram of the given size whose bytes all derive from its number.
inline std::vector<std::uint8_t> numbered(std::uint32_t number, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(number * 7 + i);
    if (size >= 4) {
        bytes[0] = std::uint8_t(number >> 24);
        bytes[1] = std::uint8_t(number >> 16);
        bytes[2] = std::uint8_t(number >> 8);
        bytes[3] = std::uint8_t(number);
    }
    return bytes;
}

inline std::size_t countEntries(const char* folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}
inline std::size_t openDescriptors() { return countEntries("/proc/self/fd"); }
inline std::size_t runningThreads() { return countEntries("/proc/self/task"); }

} // namespace tervane::rivulet::test
