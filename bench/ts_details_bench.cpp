// The details of a 5,000,000-byte sample against the plain analysis of the same sample.
// Counters: "details_vs_plain" = details time / plain analysis time; "both_vs_plain" = the
// two together / plain, both measured in this process. The goal is details_vs_plain < 2.

#include "sim/StreamSender.h"
#include "sim/TsSource.h"
#include "ts/DetailsAnalysis.h"
#include "ts/SampleAnalysis.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace tervane;
constexpr std::size_t kSampleBytes = 5'000'000;
constexpr std::int64_t kRate = 38'152'941; // the factory module's rate

// The simulator's encoder-like stream in sampling datagrams stamped at the rate.
std::vector<std::uint8_t> makeSample() {
    sim::TsSource source = sim::TsSource::generated({});
    source.setBitRate(kRate);
    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, sim::kStreamPayloadSize> payload{};
    for (std::uint64_t k = 0; out.size() + sim::kStreamDatagramSize <= kSampleBytes; ++k) {
        source.fill(payload);
        const auto stamp =
            static_cast<std::uint32_t>(k * sim::kStreamPayloadSize * 8 * 25'000'000 / std::uint64_t(kRate));
        const auto d = sim::buildStreamDatagram(payload, stamp, static_cast<std::uint8_t>(k));
        out.insert(out.end(), d.begin(), d.end());
    }
    return out;
}

template <typename F>
double secondsPer(F&& f, int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_DetailsAgainstPlainAnalysis(benchmark::State& state) {
    const auto received = makeSample();
    auto table = std::make_unique<ts::ReportTable>();
    const ts::SampleAnalysis plain = ts::analyzeSample(received, *table, {"d", "t"});
    const std::int32_t rate = (*table)[ts::kSyncRecord].values[4];
    double plainSeconds = 0, detailsSeconds = 0;
    for (auto _ : state) {
        plainSeconds += secondsPer(
            [&] {
                benchmark::DoNotOptimize(ts::analyzeSample(received, *table, {"d", "t"}));
            },
            3);
        detailsSeconds +=
            secondsPer([&] { benchmark::DoNotOptimize(ts::analyzeDetails(plain.sample, plain.format, rate)); }, 3);
    }
    state.counters["details_vs_plain"] = detailsSeconds / plainSeconds;
    state.counters["both_vs_plain"] = (plainSeconds + detailsSeconds) / plainSeconds;
}
BENCHMARK(BM_DetailsAgainstPlainAnalysis)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
