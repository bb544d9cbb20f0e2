// What must keep holding over many receptions: a thousand start/stop cycles, quiet and with
// traffic in flight, leave no descriptor, thread or mapping behind; stop returns at once with
// the ring full and in the middle of a flood. The time bounds are generous on purpose (a
// loaded CI machine); the tight figures belong to bench/.

#include "LoopbackFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace tervane::rivulet::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPromptStop = std::chrono::milliseconds(250);

std::size_t mappings() {
    std::ifstream maps("/proc/self/maps");
    std::size_t n = 0;
    for (std::string line; std::getline(maps, line);) ++n;
    return n;
}

// An allocator may map regions of its own at any time, a sanitizer's (with its shadow memory
// and per-thread state) by the dozen, so mappings get an allowance that does not grow with
// the number of cycles: a mapping kept per cycle would leave a thousand behind.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kAllocatorMappings = 256;
#else
constexpr std::size_t kAllocatorMappings = 32;
#endif

struct Footprint {
    std::size_t descriptors = openDescriptors();
    std::size_t threads = runningThreads();
    std::size_t maps = mappings();
};

// /proc/self/task may still list a joined thread for a moment: wait (bounded) for the
// footprint to settle back.
Footprint settledAt(const Footprint& expected, bool withMappings) {
    Footprint now;
    for (int i = 0; i < 100 && (now.threads != expected.threads ||
                                (withMappings && now.maps > expected.maps + kAllocatorMappings));
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        now = Footprint{};
    }
    return now;
}

// withMappings false: the test started a thread of its own, whose stack and malloc arena
// the C library keeps mapped for reuse.
void expectSameFootprint(const Footprint& before, bool withMappings = true) {
    const Footprint after = settledAt(before, withMappings);
    EXPECT_EQ(after.descriptors, before.descriptors);
    EXPECT_EQ(after.threads, before.threads);
    if (withMappings) {
        EXPECT_LE(after.maps, before.maps + kAllocatorMappings);
    }
}

// A few receptions with traffic first, so that what the C library and a sanitizer runtime
// set up on first use (thread stacks kept for reuse, arenas) is part of the baseline.
void warmUp() {
    for (int i = 0; i < 3; ++i) {
        const Started s = startOnFreePort(1460, 16, 1000);
        ASSERT_EQ(s.result, 0);
        UdpProbe sender;
        ASSERT_TRUE(sender.send(s.port, numbered(1, 1460)));
        std::uint8_t buffer[1460];
        ASSERT_EQ(receive(buffer, sizeof buffer, 2000), 1460);
        ASSERT_EQ(stopReceive(), 0);
    }
}

TEST(RivuletEndurance, ThousandQuietCyclesAndThousandWithTrafficLeaveTheProcessAsItWas) {
    warmUp();
    const Footprint before;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        ASSERT_EQ(startReceive(htonl(INADDR_LOOPBACK), 0, 2000, 16, 1000), 0) << "cycle " << cycle;
        ASSERT_EQ(stopReceive(), 0) << "cycle " << cycle;
    }
    expectSameFootprint(before);

    std::uint8_t buffer[1460];
    for (int cycle = 0; cycle < 1000; ++cycle) {
        const Started s = startOnFreePort(1460, 4, 1000);
        ASSERT_EQ(s.result, 0) << "cycle " << cycle;
        UdpProbe sender;
        // More than the ring holds: the stop finds datagrams in the ring and in the socket.
        for (std::uint32_t n = 0; n < 8; ++n) ASSERT_TRUE(sender.send(s.port, numbered(n, 1460)));
        ASSERT_EQ(receive(buffer, sizeof buffer, 2000), 1460) << "cycle " << cycle;
        ASSERT_EQ(stopReceive(), 0) << "cycle " << cycle;
    }
    expectSameFootprint(before);
}

TEST(RivuletEndurance, StopReturnsAtOnceWithTheRingFullAndDuringAFlood) {
    warmUp();
    const Footprint before;
    {
        const Started s = startOnFreePort(1460, 2, RIVULET_INFINITE);
        ASSERT_EQ(s.result, 0);
        UdpProbe sender;
        for (std::uint32_t n = 0; n < 16; ++n) ASSERT_TRUE(sender.send(s.port, numbered(n, 1460)));
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the ring fills, nobody takes
        const auto start = Clock::now();
        EXPECT_EQ(stopReceive(), 0);
        EXPECT_LT(Clock::now() - start, kPromptStop);
    }
    {
        const Started s = startOnFreePort(1460, 64, RIVULET_INFINITE);
        ASSERT_EQ(s.result, 0);
        std::atomic<bool> flooding{true};
        std::atomic<std::uint32_t> sent{0};
        std::thread flood([&] {
            UdpProbe sender;
            const auto end = Clock::now() + std::chrono::seconds(5); // bounded however the test goes
            for (std::uint32_t n = 0; flooding && Clock::now() < end; ++n)
                if (sender.send(s.port, numbered(n, 1460))) ++sent;
        });
        std::uint8_t buffer[1460];
        int taken = 0; // no ASSERT while the flood thread runs: it must be joined
        for (int i = 0; i < 100; ++i) taken += receive(buffer, sizeof buffer, 2000) > 0 ? 1 : 0;
        const auto start = Clock::now();
        EXPECT_EQ(stopReceive(), 0);
        const auto took = Clock::now() - start;
        flooding = false;
        flood.join();
        EXPECT_EQ(taken, 100);
        EXPECT_LT(took, kPromptStop);
        EXPECT_GT(sent.load(), 100u);
    }
    expectSameFootprint(before, false);
}

} // namespace
} // namespace tervane::rivulet::test
