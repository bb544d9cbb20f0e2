#pragma once
// The device side of a window test: a simulated QV-Net controller on 127.0.0.1 with an
// ephemeral port, the datagrams it received, and a way to put a hand-made answer on the
// window's local port (for sizes and orders the simulator never produces).

#include "sim/SimulatedDevice.h"
#include "support/Bytes.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tervane::testsupport {

class SimulatorPeer {
public:
    // Starts the simulator at once; the port in the options is replaced by an ephemeral one.
    explicit SimulatorPeer(sim::SimOptions options = {});

    sim::SimulatedDevice& device() { return *m_device; }
    std::uint16_t port() const { return m_device->port(); }

    // Bytes of every datagram received so far, oldest first.
    std::vector<Bytes> received() const;
    // Serves the window's event loop until count datagrams arrived or timeoutMs passed.
    bool waitForReceived(std::size_t count, int timeoutMs = 5000) const;

    // Sends bytes from an ephemeral loopback port to the window's local port 56789.
    static void sendToWindow(const Bytes& bytes);

private:
    std::unique_ptr<sim::SimulatedDevice> m_device;
};

} // namespace tervane::testsupport
