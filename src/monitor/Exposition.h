#pragma once
// The metrics of a headend in the Prometheus text exposition format (version 0.0.4): one
// HELP and TYPE line per family, then its samples, labels escaped as the format asks.
// Standard C++ only; the exporter fills the snapshots from its pollers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervane::monitor {

inline constexpr const char* kExpositionContentType = "text/plain; version=0.0.4; charset=utf-8";

struct ModuleSample {
    int module = 1;
    std::int32_t temperatureC = 0;
    std::optional<double> rfLevelDbuv; // absent: no sample for this module
    bool qamLocked = false;
    int tsInputState = 0;
    bool inserterOn = false;
};

struct DeviceInfo {
    std::uint16_t typeCode = 0;
    std::string model; // "QV-324"
    std::uint16_t serial = 0;
    std::string controllerVersion; // "2.05"
};

struct DeviceSnapshot {
    std::string name;
    bool up = false;                           // the last poll had a whole read-back
    std::uint64_t readFailures = 0;            // polls without one, since the start
    std::optional<double> readDurationSeconds; // of the last poll
    std::optional<DeviceInfo> info;            // once a status reply came
    std::vector<ModuleSample> modules;         // of the last good poll; empty while down
};

// Label values: backslash, double quote and line feed escaped.
std::string escapeLabelValue(const std::string& value);
// Sample values: integers as integers, others in the shortest form that reads back exactly.
std::string formatSampleValue(double value);

std::string renderExposition(const std::vector<DeviceSnapshot>& devices);

} // namespace tervane::monitor
