/*
 * Renders device snapshots as Prometheus text exposition. renderExposition writes each family's
 * HELP and TYPE header once, then that family's samples, one per device or one per module of each
 * device. Families with optional values (level, read duration, device info) still get their header
 * even when no sample follows. Label values pass through escapeLabelValue and numbers through
 * formatSampleValue.
 */
#include "monitor/Exposition.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>

namespace tervane::monitor {

namespace {

// One metric family: its name, its exposition type and its help text, all of which header writes
// out.
struct Family {
    const char* name;
    const char* type;
    const char* help;
};

constexpr Family kUp{"tervane_up", "gauge", "1 when the last Read Data of the device was answered, else 0."};
constexpr Family kTemperature{"tervane_module_temperature_celsius", "gauge", "RF module temperature."};
constexpr Family kLevel{"tervane_rf_level_dbuv", "gauge", "RF output level the module reports, in dBuV."};
constexpr Family kLocked{"tervane_qam_locked", "gauge", "1 when the module's QAM loop is locked."};
constexpr Family kTsInput{
    "tervane_ts_input_state", "gauge",
    "Transport-stream input state: 0 error, 1 204-byte packets, 2 unknown or high rate, 3 188-byte packets."};
constexpr Family kInserter{"tervane_null_packet_inserter_on", "gauge",
                           "1 when the null-packet inserter is switched on."};
constexpr Family kDuration{"tervane_read_duration_seconds", "gauge", "Duration of the last Read Data exchange."};
// Declared as a counter because readFailures only accumulates from the start.
constexpr Family kFailures{"tervane_read_failures_total", "counter", "Read Data polls without a whole answer."};
constexpr Family kInfo{"tervane_device_info", "gauge", "Identity of the device from its status reply."};

void header(std::ostringstream& out, const Family& f) {
    out << "# HELP " << f.name << ' ' << f.help << '\n' << "# TYPE " << f.name << ' ' << f.type << '\n';
}

// Every sample carries this label, with the device name escaped.
std::string deviceLabel(const DeviceSnapshot& d) { return "device=\"" + escapeLabelValue(d.name) + "\""; }

void sample(std::ostringstream& out, const Family& f, const std::string& labels, double value) {
    out << f.name << '{' << labels << "} " << formatSampleValue(value) << '\n';
}

// A module is skipped when value returns no number; only the level family can do this. A device
// with no modules, such as one that is down, adds no samples here.
void moduleFamily(std::ostringstream& out, const Family& f, const std::vector<DeviceSnapshot>& devices,
                  const std::function<std::optional<double>(const ModuleSample&)>& value) {
    header(out, f);
    for (const DeviceSnapshot& d : devices)
        for (const ModuleSample& m : d.modules)
            if (const auto v = value(m))
                sample(out, f, deviceLabel(d) + ",module=\"" + std::to_string(m.module) + "\"", *v);
}

} // namespace

std::string escapeLabelValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::string formatSampleValue(double value) {
    // NaN and the infinities are spelled the way the format expects, instead of the way to_chars
    // would write them.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    char text[64];
    // Without a precision argument, to_chars writes the shortest form that reads back to the same
    // double: 2.0 becomes "2" and 0.1 becomes "0.1". 64 characters are enough for any double in
    // that form.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string renderExposition(const std::vector<DeviceSnapshot>& devices) {
    std::ostringstream out;
    header(out, kUp);
    // One up sample per device, 1 or 0.
    for (const DeviceSnapshot& d : devices) sample(out, kUp, deviceLabel(d), d.up ? 1 : 0);
    moduleFamily(out, kTemperature, devices,
                 [](const ModuleSample& m) { return std::optional<double>(m.temperatureC); });
    moduleFamily(out, kLevel, devices, [](const ModuleSample& m) { return m.rfLevelDbuv; });
    moduleFamily(out, kLocked, devices,
                 [](const ModuleSample& m) { return std::optional<double>(m.qamLocked ? 1 : 0); });
    moduleFamily(out, kTsInput, devices, [](const ModuleSample& m) { return std::optional<double>(m.tsInputState); });
    moduleFamily(out, kInserter, devices,
                 [](const ModuleSample& m) { return std::optional<double>(m.inserterOn ? 1 : 0); });
    header(out, kDuration);
    for (const DeviceSnapshot& d : devices)
        if (d.readDurationSeconds) sample(out, kDuration, deviceLabel(d), *d.readDurationSeconds);
    header(out, kFailures);
    for (const DeviceSnapshot& d : devices) sample(out, kFailures, deviceLabel(d), static_cast<double>(d.readFailures));
    header(out, kInfo);
    for (const DeviceSnapshot& d : devices) {
        // Devices without a status reply get no info sample. For the others the value is always 1
        // and the identity is carried in the labels.
        if (!d.info) continue;
        const DeviceInfo& i = *d.info;
        sample(out, kInfo,
               deviceLabel(d) + ",type=\"" + std::to_string(i.typeCode) + "\",model=\"" + escapeLabelValue(i.model) +
                   "\",serial=\"" + std::to_string(i.serial) + "\",controller_version=\"" +
                   escapeLabelValue(i.controllerVersion) + "\"",
               1);
    }
    return out.str();
}

} // namespace tervane::monitor
