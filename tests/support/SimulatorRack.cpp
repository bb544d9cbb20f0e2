/*
 * Starts several simulated devices on consecutive loopback addresses that share one port. The
 * first device binds to port 0, and every later device reuses the port it got. When any device
 * fails to start, the attempt is thrown away and repeated, up to a fixed number of times.
 */
#include "support/SimulatorRack.h"

namespace tervane::testsupport {

namespace {
// Device i is bound to this address plus i, so the third device is on 127.0.0.3.
constexpr std::uint32_t kFirstRackAddress = 0x7F000002; // 127.0.0.2
constexpr int kPortAttempts = 8;
} // namespace

sim::SimOptions rackDevice(std::uint16_t typeCode, std::uint16_t serial) {
    sim::SimOptions o;
    o.typeCode = typeCode;
    o.serial = serial;
    return o;
}

bool SimulatorRack::start(std::vector<sim::SimOptions> devices) {
    // The first device takes a free port; the others must get the same one on their addresses.
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        // Every attempt starts empty, which also stops the devices of a failed attempt.
        m_devices.clear();
        m_port = 0;
        bool all = true;
        for (std::size_t i = 0; i < devices.size() && all; ++i) {
            sim::SimOptions o = devices[i];
            o.bindAddress = kFirstRackAddress + static_cast<std::uint32_t>(i);
            // The first device sees 0 and gets an ephemeral port; later devices must bind to that
            // same port on their own addresses.
            o.port = m_port;
            auto device = std::make_unique<sim::SimulatedDevice>(o);
            all = device->start();
            if (all && m_port == 0) m_port = device->port();
            m_devices.push_back(std::move(device));
        }
        if (all) return true;
    }
    // After the last failed attempt no devices are kept.
    m_devices.clear();
    return false;
}

} // namespace tervane::testsupport
