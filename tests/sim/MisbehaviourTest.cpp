/*
 * Starts a simulated device with one kind of misbehaviour switched on and checks, through UDP
 * probes, what a client sees: no answer, spoiled answers, late answers or doubled answers. Each
 * test owns its device through a unique_ptr that startDevice fills, and works only with the raw
 * pointer it returns. The last test also changes the misbehaviour while the device runs.
 */
#include "sim/SimulatedDevice.h"
#include "support/DocumentedDatagrams.h"
#include "support/UdpProbe.h"

#include <gtest/gtest.h>

using namespace tervane::sim;
using namespace tervane::testsupport;
using namespace std::chrono_literals;

namespace {

// Port 0 lets the system choose a free port, which is read back through port(); returns null if
// start fails, while holder owns the device either way.
SimulatedDevice* startDevice(std::unique_ptr<SimulatedDevice>& holder, const Misbehaviour& m) {
    SimOptions o;
    o.port = 0;
    o.misbehaviour = m;
    holder = std::make_unique<SimulatedDevice>(o);
    return holder->start() ? holder.get() : nullptr;
}

} // namespace

TEST(Misbehaviour, SilentDeviceRecordsButNeverAnswersNorStreams) {
    std::unique_ptr<SimulatedDevice> holder;
    Misbehaviour m;
    m.silent = true;
    SimulatedDevice* device = startDevice(holder, m);
    ASSERT_TRUE(device);
    UdpProbe probe, sink;
    EXPECT_EQ(probe.ask(device->port(), queryRequest(), 200ms), std::nullopt);
    EXPECT_EQ(probe.ask(device->port(), startSamplingRequest(sink.port()), 200ms), std::nullopt);
    EXPECT_EQ(sink.receive(100ms), std::nullopt);
    // Both requests still reached the device, which records them while never answering.
    EXPECT_TRUE(device->waitForReceived(2, 1s));
}

TEST(Misbehaviour, WrongHeadAndWrongSizeSpoilEveryAnswer) {
    std::unique_ptr<SimulatedDevice> holder;
    Misbehaviour m;
    m.wrongHead = true;
    m.wrongSize = true;
    SimulatedDevice* device = startDevice(holder, m);
    ASSERT_TRUE(device);
    UdpProbe probe;
    const auto status = probe.ask(device->port(), queryRequest());
    ASSERT_TRUE(status);
    // The spoiled status answer is 26 bytes, one more than the usual 25, opens with the wrong head
    // and ends in a zero byte.
    EXPECT_EQ(status->size(), 26u);
    EXPECT_EQ(Bytes(status->begin(), status->begin() + 6), ascii("QX-Net"));
    EXPECT_EQ(status->back(), 0);
    const auto readback = probe.ask(device->port(), readDataRequest());
    ASSERT_TRUE(readback);
    // The readback is likewise one byte longer than the usual 1032.
    EXPECT_EQ(readback->size(), 1033u);
    EXPECT_EQ(Bytes(readback->begin(), readback->begin() + 6), ascii("QX-Net"));
}

TEST(Misbehaviour, DelayedAnswerLeavesOnlyAfterTheDelay) {
    std::unique_ptr<SimulatedDevice> holder;
    Misbehaviour m;
    m.delayMs = 400;
    SimulatedDevice* device = startDevice(holder, m);
    ASSERT_TRUE(device);
    UdpProbe probe;
    // The 200 ms wait ends before the 400 ms delay, so the answer arrives only on the later
    // receive.
    EXPECT_EQ(probe.ask(device->port(), queryRequest(), 200ms), std::nullopt);
    const auto late = probe.receive(2s);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->size(), 25u);
}

TEST(Misbehaviour, DuplicateSendsEachAnswerTwiceAndCanBeSwitchedOffWhileRunning) {
    std::unique_ptr<SimulatedDevice> holder;
    Misbehaviour m;
    m.duplicate = true;
    SimulatedDevice* device = startDevice(holder, m);
    ASSERT_TRUE(device);
    UdpProbe probe;
    const auto first = probe.ask(device->port(), queryRequest());
    const auto second = probe.receive();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);

    // Clearing the misbehaviour takes effect on the next request: one answer comes, and no second
    // copy within 200 ms.
    device->setMisbehaviour({});
    EXPECT_TRUE(probe.ask(device->port(), queryRequest()));
    EXPECT_EQ(probe.receive(200ms), std::nullopt);
}
