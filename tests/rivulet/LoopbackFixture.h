#pragma once
// Helpers for driving librivulet.so over loopback only: every datagram goes to 127.0.0.1.

#include "rivulet/Rivulet.h"
#include "support/UdpProbe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace tervane::rivulet::test {

using testsupport::freeLoopbackPort;
using testsupport::UdpProbe;

struct Started {
    std::int32_t result = -1;
    std::uint16_t port = 0;
};

// Starts a reception on a free loopback port, retrying a few times when another
// process took the probed port in between.
inline Started startOnFreePort(std::uint32_t slotSize, std::uint32_t slotCount, std::uint32_t timeLimitMs) {
    Started s;
    for (int attempt = 0; attempt < 5; ++attempt) {
        s.port = freeLoopbackPort();
        s.result = startReceive(htonl(INADDR_LOOPBACK), s.port, slotSize, slotCount, timeLimitMs);
        if (s.result != EADDRINUSE) break;
    }
    return s;
}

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
