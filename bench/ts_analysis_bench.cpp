// Analysis throughput of a 10 MB sample against a plain copy of the same bytes.
// Counter "vs_memcpy": analysis time / copy time, both measured in this process.

#include "ts/SampleAnalysis.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using tervane::ts::ReportTable;

constexpr std::size_t kSampleBytes = 10'000'000;

// Datagrams carrying 188-byte packets (a PAT every 100, a null packet every 10),
// with a running sequence counter and time stamps for 40 Mbit/s.
std::vector<std::uint8_t> makeSample() {
    // 6849 datagrams of 1460 bytes fill 9,999,540 bytes; the last 460 bytes of the sample stay
    // zero.
    const std::size_t datagrams = kSampleBytes / 1460;
    // 1428 bytes of packets per datagram is not a multiple of 188, so packets run on across
    // datagram boundaries.
    std::vector<std::uint8_t> ts(datagrams * 1428);
    for (std::size_t p = 0; p * 188 < ts.size(); ++p) {
        std::uint8_t header[4] = {0x47, 0x01, 0x00, 0x10};
        // The PAT test comes first, so packets 0, 100, 200 and so on are never also null packets.
        if (p % 100 == 0) header[1] = 0x40, header[2] = 0x00;
        else if (p % 10 == 0) header[1] = 0x1F, header[2] = 0xFF;
        // The bound cuts the final packet short: 9,780,372 bytes hold 52,023 whole packets and 48
        // bytes of the next.
        for (std::size_t i = 0; i < 188 && p * 188 + i < ts.size(); ++i)
            ts[p * 188 + i] = i < 4 ? header[i] : std::uint8_t(i == 4 || i == 5 ? 0 : 0xFF);
    }
    std::vector<std::uint8_t> out(kSampleBytes, 0);
    std::uint32_t stamp = 0;
    for (std::size_t d = 0; d < datagrams; ++d, stamp += 7140) {
        std::uint8_t* at = out.data() + d * 1460;
        std::memcpy(at, ts.data() + d * 1428, 1428);
        // The stamp goes little-endian into trailer bytes 1429 to 1432 and grows by 7140 per
        // datagram, wrapping in 32 bits; byte 1435 holds the low byte of d, cycling 0 to 255.
        for (int b = 0; b < 4; ++b) at[1428 + 1 + b] = std::uint8_t(stamp >> (8 * b));
        at[1428 + 7] = std::uint8_t(d);
    }
    return out;
}

// Average of 20 copies, measured once before the timed loop, so every iteration is compared with
// the same baseline.
double copySeconds(const std::vector<std::uint8_t>& sample) {
    std::vector<std::uint8_t> copy(sample.size());
    constexpr int kRounds = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        std::memcpy(copy.data(), sample.data(), sample.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void BM_MemcpyBaseline(benchmark::State& state) {
    const auto sample = makeSample();
    std::vector<std::uint8_t> copy(sample.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), sample.data(), sample.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(sample.size()));
}
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond);

void BM_AnalyzeSample(benchmark::State& state) {
    const auto sample = makeSample();
    ReportTable table;
    const tervane::ts::SampleDateTime when{"01/01/2024", "00:00:00"};
    const double baseline = copySeconds(sample);
    double analysis = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto result = tervane::ts::analyzeSample(sample, table, when);
        benchmark::DoNotOptimize(result.reportLines.data());
        // Only analyzeSample is timed; the sample and the table are built once, outside the loop.
        analysis += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(sample.size()));
    // Mean analysis time per iteration over the copy time: 40 ms against 2 ms gives 20.
    state.counters["vs_memcpy"] = analysis / double(state.iterations()) / baseline;
}
BENCHMARK(BM_AnalyzeSample)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
