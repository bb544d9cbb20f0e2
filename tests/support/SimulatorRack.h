#pragma once
// Several simulated controllers on 127.0.0.2, 127.0.0.3, ... all on one control port, as a
// rack of devices on one network answers a discovery sweep. Loopback only.

#include "sim/SimulatedDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tervane::testsupport {

class SimulatorRack {
public:
    // One device per entry, the first on 127.0.0.2, each with its options' identity and
    // misbehaviour (the port and address are chosen here). False when no common port was free.
    bool start(std::vector<sim::SimOptions> devices);
    std::uint16_t port() const { return m_port; }
    sim::SimulatedDevice& device(std::size_t index) { return *m_devices.at(index); }
    std::size_t size() const { return m_devices.size(); }

private:
    std::uint16_t m_port = 0;
    std::vector<std::unique_ptr<sim::SimulatedDevice>> m_devices;
};

// The options of a well-behaved device of this type and serial.
sim::SimOptions rackDevice(std::uint16_t typeCode, std::uint16_t serial);

} // namespace tervane::testsupport
