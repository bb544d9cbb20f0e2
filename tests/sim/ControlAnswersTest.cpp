/*
 * Starts a simulated quad device on a free loopback port and exchanges datagrams with it through a
 * UDP probe. The tests check the 25-byte status reply, input selection in two steps with store and
 * reset, the silent period after a reset, and datagrams that are recorded but not answered. The
 * device records every datagram it receives, and the tests wait on that count with waitForReceived
 * before checking state, because sends without a reply return at once. Two lifecycle tests cover
 * restarting, binding a busy port, and descriptors left open after destruction.
 */
#include "sim/SimulatedDevice.h"
#include "support/DocumentedDatagrams.h"
#include "support/UdpProbe.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <thread>

using namespace tervane::sim;
using namespace tervane::testsupport;
using namespace std::chrono_literals;

namespace {

SimOptions quadOptions() {
    SimOptions o;
    o.port = 0;
    o.typeCode = 324; // 0x0144
    o.serial = 0x1234;
    o.versionMajor = 3;
    o.versionMinor = 7;
    // The reset silence lasts 800 ms, which is shorter than the one-second default of the
    // eventually waits used after each reset.
    o.resetSilenceMs = 800;
    return o;
}

// "QV-Net", two unused bytes, the input mask, seven unused bytes, type 324, serial 0x1234,
// three unused bytes, version 3.7.
Bytes statusWithMask(std::uint8_t mask) {
    // Bytes 16 and 17 hold type 324 high byte first (0x01, 0x44), and bytes 18 and 19 hold the
    // serial the same way. The input mask sits at byte 8 and is 1 until a selection changes it.
    return {'Q', 'V', '-', 'N', 'e', 't', 0, 0, mask, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x44, 0x12, 0x34, 0, 0, 0, 3, 7};
}

class ControlAnswers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(device.start()); }
    SimulatedDevice device{quadOptions()};
    UdpProbe probe;
};

} // namespace

TEST_F(ControlAnswers, QueryAnswersTheStatusReplyToTheSendersPort) {
    EXPECT_NE(device.port(), 0);
    EXPECT_EQ(probe.ask(device.port(), queryRequest()), statusWithMask(1));
    ASSERT_TRUE(device.waitForReceived(1, 1s));
    const auto got = device.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bytes, queryRequest());
    EXPECT_EQ(got[0].peerAddress, "127.0.0.1");
    EXPECT_EQ(got[0].peerPort, probe.port());
}

TEST_F(ControlAnswers, InputSelectionTakesEffectOnTheSecondStepAndStoreKeepsItAcrossReset) {
    // The first step still answers with the old mask. Only the second step switches the input.
    EXPECT_EQ(probe.ask(device.port(), selectStep1(4)), statusWithMask(1)); // still the old input
    EXPECT_EQ(probe.ask(device.port(), selectStep2(4)), statusWithMask(4));
    EXPECT_EQ(device.inputMask(), 4);

    // Not stored yet: a reset brings back input 1.
    probe.send(device.port(), resetRequest());
    // Three datagrams so far: step 1, step 2 and the reset. The reset gets no answer, so this wait
    // makes sure it has arrived.
    ASSERT_TRUE(device.waitForReceived(3, 1s));
    ASSERT_TRUE(eventually([&] { return !device.inResetSilence(); }));
    EXPECT_EQ(probe.ask(device.port(), queryRequest()), statusWithMask(1));

    EXPECT_EQ(probe.ask(device.port(), selectStep1(8)), statusWithMask(1));
    EXPECT_EQ(probe.ask(device.port(), selectStep2(8)), statusWithMask(8));
    EXPECT_EQ(probe.ask(device.port(), storeRequest()), statusWithMask(8));
    probe.send(device.port(), resetRequest());
    // The count continues from 3: the query, both steps, the store and the second reset bring it
    // to 8.
    ASSERT_TRUE(device.waitForReceived(8, 1s));
    ASSERT_TRUE(eventually([&] { return !device.inResetSilence(); }));
    EXPECT_EQ(probe.ask(device.port(), queryRequest()), statusWithMask(8));
}

TEST_F(ControlAnswers, BothStopTextsAreAnsweredWithTheStatusReply) {
    EXPECT_EQ(probe.ask(device.port(), tsOffRequest()), statusWithMask(1));
    EXPECT_EQ(probe.ask(device.port(), stopSamplingRequest()), statusWithMask(1));
}

TEST_F(ControlAnswers, ResetIsNotAnsweredAndSilencesTheDeviceForAWhile) {
    // The 150 ms timeout gives up on a reply that never comes. The query sent during the silence
    // also goes unanswered, yet it is still counted as the second datagram.
    EXPECT_EQ(probe.ask(device.port(), resetRequest(), 150ms), std::nullopt);
    EXPECT_TRUE(device.inResetSilence());
    EXPECT_EQ(probe.ask(device.port(), queryRequest(), 150ms), std::nullopt);
    // Requests during the silence are still recorded.
    ASSERT_TRUE(device.waitForReceived(2, 1s));
    ASSERT_TRUE(eventually([&] { return !device.inResetSilence(); }));
    EXPECT_EQ(probe.ask(device.port(), queryRequest()), statusWithMask(1));
}

TEST_F(ControlAnswers, DatagramsThatAreNoRequestAreRecordedButNotAnswered) {
    const Bytes unknown[] = {
        ascii("QV-Nex"),                                              // wrong head
        ascii("QV-Ne"),                                               // short head
        concat({ascii("QV-Net"), {0x42, 0x42}, ascii("whatever!!")}), // unknown code
        concat({readDataRequest(), {0x00}}),                          // Read Data one byte too long
        {},                                                           // empty datagram
    };
    // Each datagram is sent with a 100 ms timeout, and all five are recorded. The last one
    // recorded is the empty datagram, which shows that even empty input is recorded.
    for (const auto& d : unknown) EXPECT_EQ(probe.ask(device.port(), d, 100ms), std::nullopt);
    ASSERT_TRUE(device.waitForReceived(std::size(unknown), 1s));
    EXPECT_EQ(device.received().back().bytes, Bytes{});
}

TEST(SimulatedDeviceLifecycle, RestartsOnANewPortAndRefusesABusyOne) {
    SimulatedDevice first(quadOptions());
    ASSERT_TRUE(first.start());
    SimOptions same = quadOptions();
    // Asks for the port the first device already holds. Binding fails, and start reports a
    // non-empty error.
    same.port = first.port();
    SimulatedDevice second(same);
    std::string error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_FALSE(error.empty());

    first.stop();
    EXPECT_FALSE(first.isRunning());
    first.stop(); // twice is harmless
    // Restarting after stop works. The first device's options ask for port 0, so it gets a fresh
    // port.
    ASSERT_TRUE(first.start());
    UdpProbe probe;
    EXPECT_EQ(probe.ask(first.port(), queryRequest()), statusWithMask(1));
}

TEST(SimulatedDeviceLifecycle, LeavesNoDescriptorBehindAfterAnsweringAndStreaming) {
    // Counts the entries of /proc/self/fd, which exists only on Linux. The probe and the sink are
    // created before the first count, so their sockets appear in both counts.
    const auto openDescriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator{});
    };
    UdpProbe probe, sink;
    const auto before = openDescriptors();
    {
        SimulatedDevice device(quadOptions());
        ASSERT_TRUE(device.start());
        // Start Sampling with the sink's port makes the device stream to the sink. The sink
        // receiving something proves that streaming has begun before the device goes out of scope.
        EXPECT_TRUE(probe.ask(device.port(), startSamplingRequest(sink.port())));
        EXPECT_TRUE(sink.receive());
        EXPECT_TRUE(probe.ask(device.port(), readDataRequest()));
        // Destroyed while streaming: the destructor must stop and join everything.
    }
    EXPECT_EQ(openDescriptors(), before);
}
