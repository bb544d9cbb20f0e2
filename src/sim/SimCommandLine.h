#pragma once
// The options of the qvnet-sim program, parsed by hand into SimOptions.

#include "sim/SimOptions.h"

#include <string>
#include <vector>

namespace tervane::sim {

struct SimCommandLine {
    SimOptions options;
    bool help = false;
    std::string error; // non-empty: the arguments were refused, with the reason
};

// args excludes the program name.
SimCommandLine parseSimCommandLine(const std::vector<std::string>& args);

std::string simUsage();

} // namespace tervane::sim
