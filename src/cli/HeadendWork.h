#pragma once
// The work on one device of a headend file: read it back, find what differs from the file,
// and (unless only looking) program those modules and verify them. Runs on its own thread
// with its own control link and local port; everything it has to say comes back in the
// report, so devices never write to the terminal at the same time.

#include "cli/ControlLink.h"
#include "cli/HeadendFile.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tervane::cli {

struct FieldDifference {
    std::string key; // "symbolrate", "comment", "input"
    std::string file;
    std::string device;
};

struct ModuleReport {
    int module = 1;
    std::vector<FieldDifference> differences; // file against the device before programming
    bool programmed = false;
    std::optional<config::Verification> verification;
    std::string error; // why this module could not be worked
};

struct DeviceReport {
    std::string name;
    std::string address;
    std::uint16_t port = 0;
    bool answered = false;
    std::string error; // device-wide failure (no answer, local failure)
    std::vector<ModuleReport> modules;
    std::vector<FieldDifference> inputDifferences;
    bool dryRun = false;
    bool verified = false; // apply: every module verified; dry run: no difference
    std::string trace;     // --trace output of this device
    std::string summary() const;
};

struct WorkOptions {
    bool dryRun = false;
    bool store = false;
    std::uint16_t defaultPort = 56788;
    std::uint16_t localPort = 0; // 0: any free port
    bool trace = false;
};

DeviceReport workDevice(const HeadendDevice& device, const WorkOptions& options);

// The devices in parallel, each with its own local port (options.localPort + index, or any
// free port when it is 0). Reports come back in file order.
std::vector<DeviceReport> workDevices(const std::vector<HeadendDevice>& devices, const WorkOptions& options);

// work(i) for i in 0..count-1 on up to 32 threads; returns when all are done.
void runInParallel(std::size_t count, const std::function<void(std::size_t)>& work);

// The local port of device index i: options.localPort + i, or any free port (0).
std::uint16_t localPortFor(const WorkOptions& options, std::size_t index);

nlohmann::ordered_json deviceReportJson(const DeviceReport& report);

// The 250-byte blocks of every present module of a Read Data answer; empty on a wrong answer.
struct ReadbackImage {
    bool answered = false;
    std::string error;
    std::vector<std::uint8_t> answer; // the whole 1032 bytes
};
ReadbackImage readImage(ControlLink& link);

} // namespace tervane::cli
