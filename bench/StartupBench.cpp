// Start-up of the window program: time from process start to the first shown window, and the
// resident memory then. Baseline, in the same run: starting and ending /bin/true, i.e. what
// process creation alone costs on this machine. Goals: under 300 ms and under 80 MB.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::int64_t realtimeNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Runs argv, returns its standard output; startedNs is taken just before the spawn.
std::string run(const char* const argv[], std::int64_t& startedNs) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    startedNs = realtimeNs();
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string out;
    if (rc == 0) {
        char buffer[512];
        ssize_t n = 0;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(pipeFds[0]);
    return out;
}

double baselineMs() {
    const char* const argv[] = {"/bin/true", nullptr};
    std::int64_t started = 0;
    run(argv, started);
    return static_cast<double>(realtimeNs() - started) / 1e6;
}

void BM_StartupToFirstShownWindow(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    double totalMs = 0, totalBaselineMs = 0, rssMb = 0;
    for (auto _ : state) {
        totalBaselineMs += baselineMs();
        const char* const argv[] = {TERVANE_PROGRAM, "--startup-report", nullptr};
        std::int64_t started = 0;
        const std::string out = run(argv, started);
        long long shownAt = 0;
        long rssKb = 0;
        if (std::sscanf(out.c_str(), "shown_at_ns=%lld rss_kb=%ld", &shownAt, &rssKb) != 2) {
            state.SkipWithError("tervane did not report its start-up");
            return;
        }
        const double ms = static_cast<double>(shownAt - started) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
        rssMb = static_cast<double>(rssKb) / 1024.0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["startup_ms"] = totalMs / n;
    state.counters["baseline_ms"] = totalBaselineMs / n;
    state.counters["ratio"] = totalMs / totalBaselineMs;
    state.counters["rss_mb"] = rssMb;
}

} // namespace

BENCHMARK(BM_StartupToFirstShownWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
