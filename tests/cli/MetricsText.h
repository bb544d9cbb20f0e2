#pragma once
// A strict reader of the Prometheus text exposition format for the tests: every sample line
// "name{label="value",...} number" must belong to the family of the last TYPE line.

#include <map>
#include <optional>
#include <string>

namespace tervane::clitest {

struct Metrics {
    std::map<std::string, double> samples;    // "name{labels}" as written -> value
    std::map<std::string, std::string> types; // family -> gauge | counter
    std::string error;                        // the first line that broke the format

    std::optional<double> value(const std::string& key) const {
        const auto it = samples.find(key);
        return it == samples.end() ? std::nullopt : std::optional<double>(it->second);
    }
};

Metrics parseMetrics(const std::string& text);

// GET http://127.0.0.1:port/metrics with a bounded wait; empty when it failed.
std::optional<std::string> fetchMetrics(int port);

} // namespace tervane::clitest
