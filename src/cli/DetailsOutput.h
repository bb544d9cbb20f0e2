#pragma once
// The end of sample and analyze: the optional .ts file, the report, and the details (text with
// --details; with --json always the keys pids, programs, services, health and pcr).

#include "cli/SampleOutput.h"
#include "ts/StreamDetails.h"

#include <nlohmann/json.hpp>

namespace tervane::cli {

class CommandContext;

ts::StreamDetails sampleDetails(const AnalysedSample& sample);
void addDetailsJson(nlohmann::ordered_json& j, const ts::StreamDetails& details);

// Saves --save-ts, then prints; returns the exit status.
int reportSample(CommandContext& context, const AnalysedSample& sample);

} // namespace tervane::cli
