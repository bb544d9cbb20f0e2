#pragma once
// tshark with the QV-Net dissector on a pcap file, and the fields of its JSON output.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tervane::tooltest {

// The tshark program when it is installed, else empty.
std::string tsharkPath();

struct TsharkResult {
    int exitStatus = -1;
    std::string errors;     // stderr
    nlohmann::json packets; // one entry per frame, the "layers" object of each
};

// Runs tshark -X lua_script:<dissector> -r pcap -T json with the given preferences
// ("qvnet.controller_port:40000").
TsharkResult runTshark(const std::string& pcap, const std::vector<std::string>& preferences);

// Every value of key anywhere below node, in document order (arrays of repeated keys flattened).
std::vector<nlohmann::json> valuesOf(const nlohmann::json& node, const std::string& key);
// The first value of key below node as text; empty when there is none.
std::string firstOf(const nlohmann::json& node, const std::string& key);
// Whether key occurs anywhere below node (expert infos show as their own key).
bool has(const nlohmann::json& node, const std::string& key);

} // namespace tervane::tooltest
