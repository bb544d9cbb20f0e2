/*
 * Runs tshark with the QV-Net Lua dissector over a pcap file as a child process. It gathers the
 * exit status, the stderr text and the layers object of each frame from the JSON that tshark
 * prints. The helpers then search those layers for field keys at any depth.
 */
#include "tools/TsharkRun.h"

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tervane::tooltest {

namespace {
constexpr auto kLineWait = std::chrono::seconds(60);
constexpr auto kExitWait = std::chrono::seconds(30);
constexpr std::size_t kMostLines = 5'000'000;
} // namespace

// Only these two fixed locations are tried, and the first one that is executable is returned.
std::string tsharkPath() {
    for (const char* candidate : {"/usr/bin/tshark", "/usr/local/bin/tshark"})
        if (::access(candidate, X_OK) == 0) return candidate;
    return {};
}

TsharkResult runTshark(const std::string& pcap, const std::vector<std::string>& preferences) {
    TsharkResult result;
    testsupport::TempDir folder;
    const std::string errFile = folder.file("tshark.err");
    // --no-duplicate-keys makes tshark merge repeated field keys into one key with an array value,
    // which valuesOf flattens again.
    std::vector<std::string> arguments = {
        "-X", std::string("lua_script:") + QVNET_DISSECTOR_PATH, "-r", pcap, "-T", "json", "--no-duplicate-keys"};
    for (const std::string& p : preferences) {
        arguments.push_back("-o");
        arguments.push_back(p);
    }
    std::string out;
    {
        testsupport::ChildProcess tshark(tsharkPath(), arguments, errFile);
        // If tshark cannot be started, exitStatus stays -1 and packets stays null rather than
        // becoming an empty array.
        if (!tshark.started()) return result;
        // Output is read line by line until readLine gives nothing. Each line is waited for at
        // most 60 s, and at most five million lines are taken.
        for (std::size_t lines = 0; lines < kMostLines; ++lines) {
            const std::optional<std::string> line = tshark.readLine(kLineWait);
            if (!line) break;
            out += *line;
            out += '\n';
        }
        // The child object's lifetime ends with this block, before its stderr file is read below.
        result.exitStatus = tshark.wait(kExitWait);
    }
    std::ifstream err(errFile);
    std::stringstream text;
    text << err.rdbuf();
    result.errors = text.str();
    // The output is parsed without exceptions, so text that is not valid JSON yields a discarded
    // value. That value is not an array, which leaves packets empty.
    const nlohmann::json all = nlohmann::json::parse(out, nullptr, false);
    result.packets = nlohmann::json::array();
    if (all.is_array())
        for (const nlohmann::json& packet : all) result.packets.push_back(packet["_source"]["layers"]);
    return result;
}

std::vector<nlohmann::json> valuesOf(const nlohmann::json& node, const std::string& key) {
    std::vector<nlohmann::json> out;
    if (node.is_object()) {
        // The value of a matching key is itself searched as well, so nested occurrences follow it;
        // for key k, {"k":[1,{"k":2}]} gives 1, then {"k":2}, then 2.
        for (const auto& [name, value] : node.items()) {
            if (name == key) {
                if (value.is_array()) out.insert(out.end(), value.begin(), value.end());
                else out.push_back(value);
            }
            const std::vector<nlohmann::json> below = valuesOf(value, key);
            out.insert(out.end(), below.begin(), below.end());
        }
    } else if (node.is_array()) {
        for (const nlohmann::json& item : node) {
            const std::vector<nlohmann::json> below = valuesOf(item, key);
            out.insert(out.end(), below.begin(), below.end());
        }
    }
    return out;
}

std::string firstOf(const nlohmann::json& node, const std::string& key) {
    const std::vector<nlohmann::json> values = valuesOf(node, key);
    if (values.empty()) return {};
    // Strings come back without quotes and anything else as its JSON text, so the number 5 becomes
    // "5".
    return values.front().is_string() ? values.front().get<std::string>() : values.front().dump();
}

// A key whose only value is an empty array does not count, because it contributes no values.
bool has(const nlohmann::json& node, const std::string& key) { return !valuesOf(node, key).empty(); }

} // namespace tervane::tooltest
