#pragma once
// A simulated QV-Net controller for a test: started at once on 127.0.0.1 with an ephemeral
// port (the port in the options is replaced), stopped and joined when it goes away.

#include "sim/SimulatedDevice.h"

#include <memory>

namespace tervane::testsupport {

// Reports a failure to start to the running test (and still returns the stopped device).
std::unique_ptr<sim::SimulatedDevice> startSimulator(sim::SimOptions options = {});

} // namespace tervane::testsupport
