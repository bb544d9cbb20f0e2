// Start and stop: the running-reception guard, failures that leave the library idle,
// stopping a blocked thread, and no descriptor or thread left behind over many cycles.

#include "LoopbackFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tervane::rivulet::test {
namespace {

// One reception before counting, so that threads a sanitizer runtime starts on the
// first thread creation are already part of the baseline.
void warmUp() {
    // Port 0 lets the system choose, and one 64-byte slot is the smallest ring that starts.
    ASSERT_EQ(startReceive(htonl(INADDR_LOOPBACK), 0, 64, 1, RIVULET_INFINITE), 0);
    ASSERT_EQ(stopReceive(), 0);
}

// Waits (bounded) until the thread count drops back, since /proc/self/task
// may still list a joined thread for a moment.
std::size_t threadsSettledAt(std::size_t expected) {
    // It polls up to 200 times at 5 ms, so about one second at most, and returns the last count.
    std::size_t now = runningThreads();
    for (int i = 0; i < 200 && now != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        now = runningThreads();
    }
    return now;
}

TEST(RivuletLifecycle, SecondStartReturnsOneAndLeavesTheReceptionRunning) {
    const Started s = startOnFreePort(1460, 8, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    // A slot size of 10 and a 5-ms limit would change the next receive if they were applied; the 1
    // shows they were refused.
    EXPECT_EQ(startReceive(htonl(INADDR_LOOPBACK), freeLoopbackPort(), 10, 1, 5), 1);

    UdpProbe sender;
    ASSERT_TRUE(sender.send(s.port, numbered(5, 1200)));
    std::vector<std::uint8_t> buffer(1460);
    // Getting all 1200 bytes after the 2000-ms wait shows the first reception's 1460-byte slots
    // and unlimited time are still in force.
    EXPECT_EQ(receive(buffer.data(), 1460, 2000), 1200); // old slot size and no 5 ms limit
    EXPECT_EQ(stopReceive(), 0);
}

TEST(RivuletLifecycle, StopWithoutReceptionIsHarmlessAndAFreshStartFollows) {
    // Stop with nothing running returns 0, even when repeated.
    EXPECT_EQ(stopReceive(), 0);
    EXPECT_EQ(stopReceive(), 0);
    const Started s = startOnFreePort(1460, 4, RIVULET_INFINITE);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(stopReceive(), 0);
}

// Each case pairs slot arguments with the error number startReceive must return for them.
struct FailedStart {
    const char* name;
    std::uint32_t slotSize;
    std::uint32_t slotCount;
    std::int32_t expected;
};
// Makes the test log show the case name instead of raw bytes.
void PrintTo(const FailedStart& f, std::ostream* os) { *os << f.name; }

class RivuletFailedStart : public ::testing::TestWithParam<FailedStart> {};

TEST_P(RivuletFailedStart, ReturnsTheErrorAndLeavesNothingBehind) {
    warmUp();
    const std::size_t descriptors = openDescriptors();
    const std::size_t threads = runningThreads();
    // Address and port are 0 here because the slot arguments alone must cause the failure.
    EXPECT_EQ(startReceive(0, 0, GetParam().slotSize, GetParam().slotCount, RIVULET_INFINITE), GetParam().expected);
    EXPECT_EQ(openDescriptors(), descriptors);
    // Checking descriptors and threads again shows the failed start leaves no socket and no thread
    // behind.
    EXPECT_EQ(threadsSettledAt(threads), threads);
    // Idle again: a proper start works.
    const Started s = startOnFreePort(1460, 4, RIVULET_INFINITE);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(stopReceive(), 0);
}

INSTANTIATE_TEST_SUITE_P(Arguments, RivuletFailedStart,
                         ::testing::Values(FailedStart{"ZeroSlotSize", 0, 1000, EINVAL},
                                           FailedStart{"ZeroSlotCount", 2000, 0, EINVAL},
                                           FailedStart{"RingBeyondMemory", 0xFFFFFFFFu, 0xFFFFFFFFu, ENOMEM}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The first start and stop only find a port that is free now; the raw socket then holds it.
TEST(RivuletLifecycle, PortInUseIsReportedAndLeavesTheLibraryIdle) {
    const Started s = startOnFreePort(1460, 4, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    ASSERT_EQ(stopReceive(), 0);

    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(s.port);
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    // The failure is reported as EADDRINUSE and no reception is left running, so the start after
    // the close succeeds.
    EXPECT_EQ(startReceive(htonl(INADDR_LOOPBACK), s.port, 1460, 4, RIVULET_INFINITE), EADDRINUSE);
    ::close(holder);
    EXPECT_EQ(startReceive(htonl(INADDR_LOOPBACK), s.port, 1460, 4, RIVULET_INFINITE), 0);
    EXPECT_EQ(stopReceive(), 0);
}

TEST(RivuletLifecycle, StopEndsAThreadBlockedOnTheSocket) {
    warmUp();
    const std::size_t threads = runningThreads();
    const Started s = startOnFreePort(1460, 4, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    // A running reception adds exactly one thread.
    EXPECT_EQ(runningThreads(), threads + 1);
    // The pause lets the thread reach its wait on the socket before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // let it block in its wait
    EXPECT_EQ(stopReceive(), 0);
    EXPECT_EQ(threadsSettledAt(threads), threads);
}

TEST(RivuletLifecycle, StopEndsAThreadBlockedOnAFullRing) {
    warmUp();
    const std::size_t threads = runningThreads();
    const Started s = startOnFreePort(64, 2, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    UdpProbe sender;
    // With two 64-byte slots, five datagrams overfill the ring.
    for (std::uint32_t n = 0; n < 5; ++n) ASSERT_TRUE(sender.send(s.port, numbered(n, 64)));
    std::uint8_t buffer[64];
    // Taking one frees a slot that is at once refilled, so the thread blocks waiting for the ring
    // to empty.
    ASSERT_EQ(receive(buffer, sizeof buffer, 2000), 64); // the ring is busy
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(stopReceive(), 0);
    EXPECT_EQ(threadsSettledAt(threads), threads);
}

TEST(RivuletLifecycle, ThousandCyclesLeaveNoDescriptorAndNoThread) {
    warmUp();
    const std::size_t descriptors = openDescriptors();
    const std::size_t threads = runningThreads();
    // Port 0 lets each cycle bind without probing for a free port.
    for (int cycle = 0; cycle < 1000; ++cycle) {
        ASSERT_EQ(startReceive(htonl(INADDR_LOOPBACK), 0, 2000, 16, 1000), 0) << "cycle " << cycle;
        ASSERT_EQ(stopReceive(), 0) << "cycle " << cycle;
    }
    EXPECT_EQ(openDescriptors(), descriptors);
    EXPECT_EQ(threadsSettledAt(threads), threads);
}

} // namespace
} // namespace tervane::rivulet::test
