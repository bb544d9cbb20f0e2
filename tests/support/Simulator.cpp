/*
 * Starts a simulated device on an ephemeral port, and records a start failure in the running test
 * without ending that test.
 */
#include "support/Simulator.h"

#include <gtest/gtest.h>

#include <string>

namespace tervane::testsupport {

std::unique_ptr<sim::SimulatedDevice> startSimulator(sim::SimOptions options) {
    options.port = 0;
    auto device = std::make_unique<sim::SimulatedDevice>(options);
    std::string error;
    if (!device->start(&error)) ADD_FAILURE() << "the simulated controller did not start: " << error;
    return device;
}

} // namespace tervane::testsupport
