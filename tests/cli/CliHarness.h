#pragma once
// Runs the real tervanectl as a child process with a bounded wait, and finds free local
// UDP ports on 127.0.0.1 so tests never touch the window's port and can run in parallel.

#include "support/Bytes.h"
#include "support/UdpProbe.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tervane::clitest {

struct RunResult {
    int exitStatus = -1; // -1 when the program did not exit on its own in time
    std::string out;
    std::string err;
    nlohmann::json json() const { return nlohmann::json::parse(out); }
};

// Runs tervanectl with these arguments; kills it after timeoutMs.
RunResult runTervanectl(const std::vector<std::string>& arguments, int timeoutMs = 20000);

// The same with every file the program writes limited to limitBytes: a write beyond it
// fails as on a full disk (EFBIG), without a full disk and without root.
RunResult runTervanectlWithFileSizeLimit(const std::vector<std::string>& arguments, long long limitBytes);

using testsupport::ascii;
using testsupport::concat;
using testsupport::freeLoopbackPort;

// The options every networked test passes: loopback controller, its port, a free local port.
std::vector<std::string> loopbackOptions(std::uint16_t simPort);

// "QV-Net" followed by the given bytes: datagrams written out by hand.
std::vector<std::uint8_t> qvNet(std::initializer_list<std::uint8_t> tail);

} // namespace tervane::clitest
