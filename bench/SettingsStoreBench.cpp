// Each benchmark times the settings operation and, in the same iteration, a baseline that
// moves the same 150,000 bytes without any codec; the counter "ratio" is operation / baseline.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "settings/SettingsStore.h"
#include "settings/StoreFile.h"

using namespace tervane::settings;
using Clock = std::chrono::steady_clock;

namespace {

// Creates a new, uniquely named folder under the system temp directory; mkdtemp rewrites the
// XXXXXX in place, which is why the string's own buffer is passed.
std::string makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tervane-bench-XXXXXX").string();
    // The load and save benchmark cannot run without a folder, so a failure ends the process.
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

StoreFile fullStore() {
    StoreFile store;
    for (std::size_t i = 0; i < store.userFrequency.table.raw().size(); ++i) {
        // Gives each entry a varied value, keeping the low 32 bits: i = 1 gives 2654435761, stored
        // as -1640531535; the channel table just holds its index.
        store.userFrequency.table.raw()[i] = static_cast<std::int32_t>(i * 2654435761u);
        store.channelTable.table.raw()[i] = static_cast<std::int32_t>(i);
    }
    for (int m = 1; m <= kModuleCount; ++m)
        for (int n = 0; n < kMemoryCount; ++n) {
            // A 100-character comment whose letter cycles with the memory number: n = 0 gives all
            // 'a', n = 27 all 'b'.
            store.userFrequency.comments.setComment(m, n, std::string(100, char('a' + n % 26)));
            store.channelTable.comments.setComment(m, n, "  Write your Channel Identifier here !");
        }
    return store;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void reportRatio(benchmark::State& state, double operation, double baseline) {
    // Gives 0 when the baseline measured no time instead of dividing by zero; 0.3 s of operation
    // against 0.1 s of copying gives 3.
    state.counters["ratio"] = baseline > 0 ? operation / baseline : 0.0;
}

void StoreCodec(benchmark::State& state) {
    const StoreFile store = fullStore();
    const std::vector<std::uint8_t> raw = encodeStoreFile(store);
    double operation = 0, baseline = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // Baseline: one copy of the encoded bytes, allocation included.
        std::vector<std::uint8_t> copy(raw.begin(), raw.end());
        benchmark::DoNotOptimize(copy.data());
        auto t1 = Clock::now();
        StoreFile decoded;
        // Encoding sits inside the timed span, so the operation is a full encode and decode round
        // trip.
        decodeStoreFile(encodeStoreFile(store), decoded);
        benchmark::DoNotOptimize(&decoded);
        auto t2 = Clock::now();
        baseline += seconds(t1 - t0);
        operation += seconds(t2 - t1);
        // Only the operation span is reported as iteration time; the baseline shows up only
        // through the ratio.
        state.SetIterationTime(seconds(t2 - t1));
    }
    reportRatio(state, operation, baseline);
}
BENCHMARK(StoreCodec)->UseManualTime();

void StoreLoadAndSave(benchmark::State& state) {
    const std::string folder = makeFolder();
    const std::string rawPath = folder + "/raw.bin";
    const std::vector<std::uint8_t> raw = encodeStoreFile(fullStore());
    SettingsStore store;
    double operation = 0, baseline = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // The baseline writes the same encoded bytes atomically and reads them back whole.
        if (!tervane::common::writeFileAtomically(rawPath, raw).ok) {
            state.SkipWithError("the raw file was not written");
            // Breaking out still reaches the ratio report and the folder removal below.
            break;
        }
        std::ifstream in(rawPath, std::ios::binary);
        std::vector<char> back{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        benchmark::DoNotOptimize(back.data());
        auto t1 = Clock::now();
        if (!store.save(folder, StoreWindowItems{}, 1.0).ok) {
            state.SkipWithError("the store was not saved");
            break;
        }
        // Only the load result is kept from being optimised away; whether it succeeded is not
        // checked.
        benchmark::DoNotOptimize(store.load(folder, StoreWindowItems{}));
        auto t2 = Clock::now();
        baseline += seconds(t1 - t0);
        operation += seconds(t2 - t1);
        state.SetIterationTime(seconds(t2 - t1));
    }
    reportRatio(state, operation, baseline);
    std::filesystem::remove_all(folder);
}
BENCHMARK(StoreLoadAndSave)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
