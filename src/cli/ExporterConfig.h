#pragma once
// The exporter's command line: where it listens and which devices it polls.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervane::cli {

struct ListenAddress {
    std::string address;    // dotted IPv4
    std::uint16_t port = 0; // 0: any free port, printed at start
};

struct DeviceSpec {
    std::string name;         // the device label: letters, digits, '_', '-', '.'
    std::string address;      // dotted IPv4
    std::uint16_t port = 0;   // controller port
    std::vector<int> modules; // 1..4 in order; empty: module 1, and 2 to 4 on a quad device
};

// "127.0.0.1:9464". Empty with a reason in error when it is not ADDRESS:PORT.
std::optional<ListenAddress> parseListenAddress(const std::string& text, std::string& error);
// "NAME=ADDRESS[:PORT][/MODULES]", MODULES like "1,3" or "1-4".
std::optional<DeviceSpec> parseDeviceSpec(const std::string& text, std::uint16_t defaultPort, std::string& error);

} // namespace tervane::cli
