/*
 * Checks that the simulator only ever uses loopback addresses. This is enforced three times: by
 * the IPv4 parser and formatter, by the --bind command-line option, and by the socket's bind
 * itself. It also checks that two simulated devices bound to different loopback addresses each
 * answer only on their own address. An answer is told apart by the serial in byte 19 and by the
 * sender address the probe records.
 */
#include "sim/SimCommandLine.h"
#include "sim/SimulatedDevice.h"
#include "sim/UdpSocket.h"
#include "support/DocumentedDatagrams.h"
#include "support/UdpProbe.h"

#include <gtest/gtest.h>

using namespace tervane::sim;
using namespace tervane::testsupport;

TEST(BindAddress, ParsesFourOctetsAndKeepsToLoopback) {
    EXPECT_EQ(parseIpv4Address("127.0.0.9"), 0x7F000009u);
    // The parser rejects short forms and octets above 255, so only four dotted octets in 0..255
    // are accepted.
    EXPECT_EQ(parseIpv4Address("127.1"), std::nullopt);
    EXPECT_EQ(parseIpv4Address("127.0.0.256"), std::nullopt);
    EXPECT_EQ(formatIpv4Address(0x7F00020Au), "127.0.2.10");
    EXPECT_TRUE(isLoopbackAddress(0x7FFFFFFFu));
    EXPECT_FALSE(isLoopbackAddress(0x0AC92465u)); // 10.201.36.101

    EXPECT_EQ(parseSimCommandLine({"--bind", "127.0.0.4"}).options.bindAddress, 0x7F000004u);
    // With no --bind option the address is 127.0.0.1.
    EXPECT_EQ(parseSimCommandLine({}).options.bindAddress, 0x7F000001u);

    // The socket refuses by itself too, whoever fills in the options.
    UdpSocket socket;
    std::string error;
    EXPECT_FALSE(socket.bindLoopback(0, &error, 0xC0A80001u)); // 192.168.0.1
    EXPECT_NE(error.find("not a loopback address"), std::string::npos);
}

TEST(BindAddress, DevicesOnSeveralLoopbackAddressesAnswerFromTheirOwn) {
    SimOptions a;
    a.port = 0;
    a.bindAddress = 0x7F000002;
    a.serial = 2;
    SimOptions b = a;
    b.bindAddress = 0x7F000003;
    b.serial = 3;
    b.port = 0;
    SimulatedDevice first(a), second(b);
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());

    UdpProbe probe;
    probe.aimAt(0x7F000003);
    const auto answer = probe.ask(second.port(), queryRequest());
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->size(), 25u);
    EXPECT_EQ((*answer)[19], 3); // serial, low byte
    EXPECT_EQ(probe.lastSender(), 0x7F000003u);

    // The first device does not hear what is sent to the second's address.
    probe.aimAt(0x7F000002);
    // Both devices ask for port 0 and so get separate ports. If the two ports happen to be the
    // same, the first device would rightly answer at its own address, so the silence check runs
    // only when the ports differ.
    if (first.port() != second.port()) {
        probe.send(second.port(), queryRequest());
        EXPECT_FALSE(probe.receive(std::chrono::milliseconds(200)));
    }
    const auto fromFirst = probe.ask(first.port(), queryRequest());
    ASSERT_TRUE(fromFirst);
    EXPECT_EQ((*fromFirst)[19], 2);
    EXPECT_EQ(probe.lastSender(), 0x7F000002u);
}
