// Cost of building one configuration image, as a ratio to clearing 1000 bytes.
#include "config/ConfigurationImage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

using namespace tervane;

// Clears kImageSize bytes each iteration; its time is the divisor for every ratio RatioReporter
// prints.
void BM_Baseline_Memset1000(benchmark::State& state) {
    std::array<std::uint8_t, config::kImageSize> image{};
    for (auto _ : state) {
        std::memset(image.data(), 0, image.size());
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Baseline_Memset1000);

void BM_BuildConfigurationImage(benchmark::State& state) {
    settings::SettingsSet set;
    set.selectedMemory = {1, 1, 1, 1};
    // Only module 1, memory 1 is filled; the RF value works out to 474 * 65536 + 1500 = 31065564.
    set.table.setValue(1, settings::Field::RfFrequency, 1, 474 * 65536 + 1500);
    set.table.setValue(1, settings::Field::NcoFrequency, 1, 6875000);
    set.table.setValue(1, settings::Field::SymbolRate, 1, 6900);
    set.comments.setComment(1, 1, "CH21");
    config::ImageInputs in;
    in.working = &set;
    in.programmingMode = true;
    // The image type comes from the benchmark argument, 5 or 11 in the registration below.
    in.typeIndex = static_cast<int>(state.range(0));
    in.rfFrequencyText = "474.5";
    for (auto _ : state) benchmark::DoNotOptimize(config::BuildConfigurationImage(in));
}
// Type 5: stuffing divider only; type 11: also the clock-synthesizer search.
BENCHMARK(BM_BuildConfigurationImage)->Arg(5)->Arg(11);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Keyed by the full run name, arguments included, so the two image types stay apart; a
        // repeated name overwrites the earlier time.
        for (const Run& run : runs) m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        const auto base = m_times.find("BM_Baseline_Memset1000");
        // No ratios are printed when the baseline was filtered out or took no time.
        if (base == m_times.end() || base->second <= 0) return;
        for (const auto& [name, time] : m_times)
            std::printf("%-40s %12.1f x baseline\n", name.c_str(), time / base->second);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // Every selected benchmark reports through this reporter, so all times are collected before
    // the ratios are printed.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
