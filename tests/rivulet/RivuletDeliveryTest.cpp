// Delivery: order under a burst that fills the ring, cutting at the caller's capacity,
// skipping of empty and oversized datagrams, waits without traffic and the time limit.

#include "LoopbackFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tervane::rivulet::test {
namespace {

class RivuletDelivery : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(stopReceive(), 0); }
};

TEST_F(RivuletDelivery, BurstLargerThanTheRingArrivesCompleteAndInOrder) {
    constexpr std::uint32_t kSlots = 16;
    constexpr std::uint32_t kDatagrams = 150; // the ring holds 16, the socket buffer the rest
    const Started s = startOnFreePort(1460, kSlots, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    LoopbackSender sender(s.port);
    for (std::uint32_t n = 0; n < kDatagrams; ++n) ASSERT_TRUE(sender.send(numbered(n, 1460)));

    std::vector<std::uint8_t> buffer(2000);
    for (std::uint32_t n = 0; n < kDatagrams; ++n) {
        ASSERT_EQ(receive(buffer.data(), 2000, 2000), 1460) << "datagram " << n;
        buffer.resize(1460);
        ASSERT_EQ(buffer, numbered(n, 1460)) << "datagram " << n;
        buffer.resize(2000);
    }
    EXPECT_EQ(receive(buffer.data(), 2000, 50), 0);
}

TEST_F(RivuletDelivery, ShortCapacityCutsTheDatagramAndTheNextCallGetsTheNextOne) {
    const Started s = startOnFreePort(2000, 8, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    LoopbackSender sender(s.port);
    ASSERT_TRUE(sender.send(numbered(1, 1460)));
    ASSERT_TRUE(sender.send(numbered(2, 300)));

    std::vector<std::uint8_t> buffer(1000, 0xEE);
    ASSERT_EQ(receive(buffer.data(), 1000, 2000), 1000);
    const auto first = numbered(1, 1460);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), first.begin()));
    ASSERT_EQ(receive(buffer.data(), 1000, 2000), 300);
    const auto second = numbered(2, 300);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), buffer.begin()));
}

TEST_F(RivuletDelivery, EmptyAndOversizedDatagramsAreSkippedAndReceptionGoesOn) {
    const Started s = startOnFreePort(100, 4, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    LoopbackSender sender(s.port);
    ASSERT_TRUE(sender.send(numbered(1, 100)));  // exactly a slot
    ASSERT_TRUE(sender.send({}));
    ASSERT_TRUE(sender.send(numbered(2, 101))); // one byte too long for a slot
    ASSERT_TRUE(sender.send(numbered(3, 40)));

    std::vector<std::uint8_t> buffer(200);
    ASSERT_EQ(receive(buffer.data(), 200, 2000), 100);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 100), numbered(1, 100));
    ASSERT_EQ(receive(buffer.data(), 200, 2000), 40);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 40), numbered(3, 40));
    EXPECT_EQ(receive(buffer.data(), 200, 50), 0);
}

TEST_F(RivuletDelivery, WithoutTrafficTheWaitEndsWithZero) {
    const Started s = startOnFreePort(1460, 4, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    std::uint8_t buffer[16];
    EXPECT_EQ(receive(buffer, sizeof buffer, 30), 0);
    EXPECT_EQ(receive(buffer, sizeof buffer, 0), 0);
}

TEST_F(RivuletDelivery, AfterTheTimeLimitEveryCallReportsItEvenWithDatagramsWaiting) {
    using namespace std::chrono;
    const auto started = steady_clock::now();
    const Started s = startOnFreePort(1460, 8, 400);
    ASSERT_EQ(s.result, 0);
    LoopbackSender sender(s.port);
    for (std::uint32_t n = 0; n < 4; ++n) ASSERT_TRUE(sender.send(numbered(n, 64)));
    std::uint8_t buffer[64];
    EXPECT_EQ(receive(buffer, sizeof buffer, 300), 64); // well inside the limit

    std::this_thread::sleep_until(started + milliseconds(600));
    EXPECT_EQ(receive(buffer, sizeof buffer, 300), -1);
    EXPECT_EQ(receive(buffer, sizeof buffer, 0), -1);
}

TEST_F(RivuletDelivery, ReceiveWithoutAReceptionOrWithoutADestinationReturnsZero) {
    std::uint8_t buffer[16];
    EXPECT_EQ(receive(buffer, sizeof buffer, 0), 0);

    const Started s = startOnFreePort(1460, 4, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    LoopbackSender sender(s.port);
    ASSERT_TRUE(sender.send(numbered(9, 16)));
    EXPECT_EQ(receive(nullptr, 16, 100), 0);
    // The datagram was not consumed by the refused call.
    EXPECT_EQ(receive(buffer, sizeof buffer, 2000), 16);
}

} // namespace
} // namespace tervane::rivulet::test
