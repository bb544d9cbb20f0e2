// A received TS sample through the analysis and the symbol-rate estimate that reads its
// report table, as sample, analyze and the window's run use them.
#include "FuzzSupport.h"
#include "ts/SampleAnalysis.h"
#include "ts/SymbolRateEstimate.h"

#include <memory>
#include <span>

using namespace tervane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto table = std::make_unique<ts::ReportTable>();
    const ts::SampleAnalysis analysis = ts::analyzeSample(std::span(data, size), *table, {"08.12.2026", "12:00:00"});
    ts::EstimateInput input;
    input.constellationItem = size > 0 ? data[0] % 7 : 3;
    input.symbolRateItem = size > 1 ? data[1] % 4 : 1;
    input.ncoFrequencyHz = 5000000;
    const std::vector<std::string> lines = ts::estimateSymbolRate(input, *table);
    FUZZ_CHECK(!lines.empty());
    (void)analysis;
    return 0;
}
