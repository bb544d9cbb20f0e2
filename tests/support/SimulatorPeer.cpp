/*
 * Wraps a started simulated device for window tests. received copies out the bytes of each
 * datagram, waitForReceived serves the Qt event loop while counting arrivals, and sendToWindow
 * puts one datagram on the window's local port from a temporary socket.
 */
#include "support/SimulatorPeer.h"

#include "link/ControllerAddress.h"
#include "support/FormsFixture.h"
#include "support/Simulator.h"

#include <QHostAddress>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace tervane::testsupport {

SimulatorPeer::SimulatorPeer(sim::SimOptions options) : m_device(startSimulator(options)) {}

std::vector<Bytes> SimulatorPeer::received() const {
    std::vector<Bytes> out;
    for (const sim::ReceivedDatagram& d : m_device->received()) out.push_back(d.bytes);
    return out;
}

bool SimulatorPeer::waitForReceived(std::size_t count, int timeoutMs) const {
    // The event loop must run while waiting, because the window's sends only happen as its events
    // are served.
    return processEventsUntil([this, count] { return m_device->received().size() >= count; }, timeoutMs);
}

void SimulatorPeer::sendToWindow(const Bytes& bytes) {
    QUdpSocket socket;
    // A failed ASSERT returns from this function and marks the test failed; nothing is sent.
    ASSERT_TRUE(socket.bind(QHostAddress::LocalHost, 0));
    const qint64 written =
        socket.writeDatagram(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()),
                             QHostAddress::LocalHost, link::kLocalPort);
    ASSERT_EQ(written, static_cast<qint64>(bytes.size()));
}

} // namespace tervane::testsupport
