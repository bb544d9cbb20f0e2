// Delivery: order under a burst that fills the ring, cutting at the caller's capacity,
// skipping of empty and oversized datagrams, waits without traffic and the time limit.

#include "LoopbackFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace tervane::rivulet::test {
namespace {

// Stopping in TearDown ends each test's reception, so the next test can start one even after an
// ASSERT has failed.
class RivuletDelivery : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(stopReceive(), 0); }
};

TEST_F(RivuletDelivery, BurstLargerThanTheRingArrivesCompleteAndInOrder) {
    constexpr std::uint32_t kSlots = 16;
    // At 1460 bytes each, the 150 datagrams are queued before the first receive, so the ring
    // refills from the socket many times.
    constexpr std::uint32_t kDatagrams = 150; // the ring holds 16, the socket buffer the rest
    const Started s = startOnFreePort(1460, kSlots, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    UdpProbe sender;
    for (std::uint32_t n = 0; n < kDatagrams; ++n) ASSERT_TRUE(sender.send(s.port, numbered(n, 1460)));

    std::vector<std::uint8_t> buffer(2000);
    for (std::uint32_t n = 0; n < kDatagrams; ++n) {
        // The call returns the byte count, 1460, which fits within the 2000-byte capacity, and it
        // waits at most 2000 ms.
        ASSERT_EQ(receive(buffer.data(), 2000, 2000), 1460) << "datagram " << n;
        // The buffer is shrunk to the datagram's size for the comparison, then grown back for the
        // next call.
        buffer.resize(1460);
        ASSERT_EQ(buffer, numbered(n, 1460)) << "datagram " << n;
        buffer.resize(2000);
    }
    // A 50-ms wait that ends with 0 shows that no duplicate or extra datagram is left.
    EXPECT_EQ(receive(buffer.data(), 2000, 50), 0);
}

TEST_F(RivuletDelivery, ShortCapacityCutsTheDatagramAndTheNextCallGetsTheNextOne) {
    const Started s = startOnFreePort(2000, 8, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    UdpProbe sender;
    ASSERT_TRUE(sender.send(s.port, numbered(1, 1460)));
    ASSERT_TRUE(sender.send(s.port, numbered(2, 300)));

    std::vector<std::uint8_t> buffer(1000, 0xEE);
    // The capacity of 1000 is below the 1460 bytes sent, so the call returns 1000. The cut-off
    // tail is dropped, not delivered later.
    ASSERT_EQ(receive(buffer.data(), 1000, 2000), 1000);
    const auto first = numbered(1, 1460);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), first.begin()));
    // The next call starts at the second datagram and returns all 300 of its bytes.
    ASSERT_EQ(receive(buffer.data(), 1000, 2000), 300);
    const auto second = numbered(2, 300);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), buffer.begin()));
}

// With 100-byte slots, a datagram of 1 to 100 bytes is delivered. An empty one or one over 100
// bytes is dropped without an error.
TEST_F(RivuletDelivery, EmptyAndOversizedDatagramsAreSkippedAndReceptionGoesOn) {
    const Started s = startOnFreePort(100, 4, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    UdpProbe sender;
    ASSERT_TRUE(sender.send(s.port, numbered(1, 100))); // exactly a slot
    ASSERT_TRUE(sender.send(s.port, {}));
    ASSERT_TRUE(sender.send(s.port, numbered(2, 101))); // one byte too long for a slot
    ASSERT_TRUE(sender.send(s.port, numbered(3, 40)));

    std::vector<std::uint8_t> buffer(200);
    ASSERT_EQ(receive(buffer.data(), 200, 2000), 100);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 100), numbered(1, 100));
    ASSERT_EQ(receive(buffer.data(), 200, 2000), 40);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 40), numbered(3, 40));
    // Only the two fitting datagrams arrived; the skipped ones left nothing behind.
    EXPECT_EQ(receive(buffer.data(), 200, 50), 0);
}

TEST_F(RivuletDelivery, BadDatagramsAmongAWaitingBatchLeaveNoHoleInTheRing) {
    const Started s = startOnFreePort(100, 16, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    UdpProbe sender;
    std::vector<std::uint32_t> good;
    // For n = 1, 6, 11 and so on (n % 5 == 1) an empty datagram is sent. Otherwise n = 3, 10, 17
    // and so on (n % 7 == 3) give 101 bytes. All other n send 20 + n bytes, at most 79, which fits
    // a slot.
    for (std::uint32_t n = 0; n < 60; ++n) { // all waiting before the first read: a few batches
        if (n % 5 == 1) ASSERT_TRUE(sender.send(s.port, {}));
        else if (n % 7 == 3) ASSERT_TRUE(sender.send(s.port, numbered(n, 101)));
        else {
            ASSERT_TRUE(sender.send(s.port, numbered(n, 20 + n)));
            good.push_back(n);
        }
    }
    // The pause lets all 60 datagrams reach the socket, so the bad ones are read in the same
    // batches as the good ones.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<std::uint8_t> buffer(200);
    for (const std::uint32_t n : good) {
        // Each good datagram comes back at its own length and in sending order, with no gap where
        // a bad one was dropped.
        ASSERT_EQ(receive(buffer.data(), 200, 2000), std::int32_t(20 + n)) << "datagram " << n;
        EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 20 + n), numbered(n, 20 + n));
    }
    EXPECT_EQ(receive(buffer.data(), 200, 50), 0);
}

// Both threads at once: a sender a little ahead of a caller that also gives up short waits,
// through a ring small enough to fill again and again. Every datagram comes, in order.
TEST_F(RivuletDelivery, AStreamThroughASmallRingArrivesCompleteAndInOrder) {
    // Sizes are 100 + n % 1000, so they run from 100 to 1099 and always fit the 1460-byte slots
    // and buffer.
    constexpr std::uint32_t kDatagrams = 3000;
    constexpr std::uint32_t kAhead = 24;
    const Started s = startOnFreePort(1460, 8, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    std::atomic<std::uint32_t> taken{0};
    std::thread sending([&] {
        UdpProbe sender;
        // The deadline ends the sender even if the receiving loop stops early, so join() below
        // always returns.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (std::uint32_t n = 0; n < kDatagrams && std::chrono::steady_clock::now() < deadline; ++n) {
            while (n >= taken.load() + kAhead && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            // At n = 250, 750, 1250 and so on, the pause lets the caller's short waits run out
            // with nothing to take.
            if (n % 500 == 250) std::this_thread::sleep_for(std::chrono::milliseconds(5)); // let the caller sleep
            sender.send(s.port, numbered(n, 100 + n % 1000));
        }
    });
    std::vector<std::uint8_t> buffer(1460);
    std::uint32_t n = 0;
    int idle = 0;
    // Up to 400 empty waits are allowed, which bounds the loop if datagrams stop coming.
    while (n < kDatagrams && idle < 400) {
        // Every third call waits only 1 ms, so timeouts mix with deliveries.
        const std::int32_t got = receive(buffer.data(), 1460, n % 3 == 0 ? 1 : 50);
        if (got == 0) {
            ++idle;
            continue;
        }
        ASSERT_EQ(got, std::int32_t(100 + n % 1000)) << "datagram " << n;
        ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + got, numbered(n, std::size_t(got)).begin())) << n;
        // Publishing the count lets the sender go further ahead.
        taken.store(++n);
    }
    sending.join();
    EXPECT_EQ(n, kDatagrams);
}

// Zero is returned both after a 30-ms wait and for a zero wait, which returns at once.
TEST_F(RivuletDelivery, WithoutTrafficTheWaitEndsWithZero) {
    const Started s = startOnFreePort(1460, 4, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    std::uint8_t buffer[16];
    EXPECT_EQ(receive(buffer, sizeof buffer, 30), 0);
    EXPECT_EQ(receive(buffer, sizeof buffer, 0), 0);
}

// The 400-ms limit is counted from the start of the reception. Once it is past, receive returns -1
// instead of data or 0.
TEST_F(RivuletDelivery, AfterTheTimeLimitEveryCallReportsItEvenWithDatagramsWaiting) {
    using namespace std::chrono;
    const auto started = steady_clock::now();
    const Started s = startOnFreePort(1460, 8, 400);
    ASSERT_EQ(s.result, 0);
    UdpProbe sender;
    for (std::uint32_t n = 0; n < 4; ++n) ASSERT_TRUE(sender.send(s.port, numbered(n, 64)));
    std::uint8_t buffer[64];
    EXPECT_EQ(receive(buffer, sizeof buffer, 300), 64); // well inside the limit

    // The sleep runs until 600 ms after a point taken before the start, so the limit has surely
    // passed while three datagrams still wait.
    std::this_thread::sleep_until(started + milliseconds(600));
    EXPECT_EQ(receive(buffer, sizeof buffer, 300), -1);
    // A zero wait reports the limit as well.
    EXPECT_EQ(receive(buffer, sizeof buffer, 0), -1);
}

// Before any start, receive returns 0 instead of an error.
TEST_F(RivuletDelivery, ReceiveWithoutAReceptionOrWithoutADestinationReturnsZero) {
    std::uint8_t buffer[16];
    EXPECT_EQ(receive(buffer, sizeof buffer, 0), 0);

    const Started s = startOnFreePort(1460, 4, RIVULET_INFINITE);
    ASSERT_EQ(s.result, 0);
    UdpProbe sender;
    ASSERT_TRUE(sender.send(s.port, numbered(9, 16)));
    // A null buffer is refused with 0 and consumes nothing.
    EXPECT_EQ(receive(nullptr, 16, 100), 0);
    // The datagram was not consumed by the refused call.
    EXPECT_EQ(receive(buffer, sizeof buffer, 2000), 16);
}

} // namespace
} // namespace tervane::rivulet::test
