/*
 * Reads a Prometheus text body into samples keyed by name and label text, and fetches such a body
 * from a local port over HTTP. parseMetrics keeps a sample only under the TYPE line of its own
 * family, skips HELP lines, and records the first other line as the error.
 */
#include "MetricsText.h"

#include <httplib.h>

#include <regex>
#include <sstream>

namespace tervane::clitest {

Metrics parseMetrics(const std::string& text) {
    Metrics m;
    static const std::regex sampleLine(R"(^([a-z_]+)\{((?:[a-z_]+="(?:[^"\\]|\\.)*",?)*)\} (-?[0-9.e+-]+|NaN)$)");
    static const std::regex typeLine(R"(^# TYPE ([a-z_]+) (gauge|counter)$)");
    std::istringstream in(text);
    std::string family;
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (line.rfind("# HELP ", 0) == 0) continue;
        if (std::regex_match(line, match, typeLine)) {
            family = match[1];
            m.types[family] = match[2];
        } else if (std::regex_match(line, match, sampleLine) && match[1] == family) {
            m.samples[std::string(match[1]) + "{" + std::string(match[2]) + "}"] = std::stod(match[3]);
        } else if (m.error.empty()) {
            m.error = line;
        }
    }
    return m;
}

std::optional<std::string> fetchMetrics(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2, 0);
    client.set_read_timeout(2, 0);
    const auto response = client.Get("/metrics");
    if (!response || response->status != 200) return std::nullopt;
    if (response->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0) != 0) return std::nullopt;
    return response->body;
}

} // namespace tervane::clitest
