#pragma once
// The analysis of a TS sample, run on raw received bytes, and its report for people and
// for programs. Shared by sample, analyze and estimate.

#include "ts/ReportTable.h"
#include "ts/SampleAnalysis.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace tervane::cli {

struct AnalysedSample {
    ts::SampleAnalysis analysis;
    std::unique_ptr<ts::ReportTable> table; // about 7 MB: kept off the stack
};

// Analyses the sample with today's local date and time in the C locale's formats.
AnalysedSample analyseSample(std::span<const std::uint8_t> received);

// The report as the window's memo shows it: title, rule, then the analysis lines.
std::vector<std::string> reportLines(const ts::SampleAnalysis& analysis);

nlohmann::ordered_json sampleJson(const AnalysedSample& sample);
void printSample(std::ostream& out, const AnalysedSample& sample);

} // namespace tervane::cli
