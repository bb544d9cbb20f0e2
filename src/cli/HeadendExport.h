#pragma once
// A headend file written from the devices' read-back, so that apply --dry-run on it finds
// no difference.

#include "cli/HeadendFile.h"
#include "cli/HeadendWork.h"

#include <optional>
#include <string>
#include <vector>

namespace tervane::cli {

// "NAME=ADDRESS[:PORT]".
std::optional<HeadendDevice> parseDeviceSpec(const std::string& spec, std::string& error);

struct ExportResult {
    std::string yaml;
    std::vector<std::string> failures; // one line per device that did not answer
};

// Reads the devices in parallel; the file lists them in the given order.
ExportResult exportHeadend(const std::vector<HeadendDevice>& devices, const WorkOptions& options);

} // namespace tervane::cli
