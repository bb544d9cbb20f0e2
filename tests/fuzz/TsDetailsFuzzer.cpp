// The details of a received TS sample (per-PID table, programmes, services, health
// indicators, PCR accuracy) after the sample's analysis, as analyze --details and the
// window's details view run them: any datagrams give a result whose figures add up and whose
// texts are UTF-8.
#include "FuzzSupport.h"
#include "ts/DetailsAnalysis.h"
#include "ts/SampleAnalysis.h"

#include <cmath>
#include <memory>
#include <span>

using namespace tervane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto table = std::make_unique<ts::ReportTable>();
    const ts::SampleAnalysis analysis = ts::analyzeSample(std::span(data, size), *table, {"08.12.2026", "12:00:00"});
    const ts::StreamDetails d =
        ts::analyzeDetails(analysis.sample, analysis.format, (*table)[ts::kSyncRecord].values[4]);
    FUZZ_CHECK(std::isfinite(d.coveredMs) && d.coveredMs >= 0);
    FUZZ_CHECK(!d.health.empty());
    for (const ts::HealthIndicator& h : d.health) FUZZ_CHECK(!h.id.empty() && !h.name.empty());
    if (!d.analysed) return 0;
    std::uint64_t packets = 0;
    for (std::size_t i = 0; i < d.pids.size(); ++i) {
        const ts::PidDetails& p = d.pids[i];
        FUZZ_CHECK(p.pid < 8192);
        FUZZ_CHECK(i == 0 || d.pids[i - 1].pid < p.pid);
        FUZZ_CHECK(p.packets > 0 && p.sharePercent > 0 && p.sharePercent <= 100.0 + 1e-9);
        FUZZ_CHECK(isValidUtf8(p.description));
        FUZZ_CHECK(!p.maxPcrIntervalMs || std::isfinite(*p.maxPcrIntervalMs));
        packets += p.packets;
    }
    FUZZ_CHECK(packets == d.packets);
    for (const ts::ServiceEntry& s : d.services) FUZZ_CHECK(isValidUtf8(s.serviceName) && isValidUtf8(s.providerName));
    for (const ts::PcrAccuracy& a : d.pcr) {
        FUZZ_CHECK(std::isfinite(a.offsetPpm) && std::isfinite(a.maxDeviationUs) && std::isfinite(a.spanMs));
        FUZZ_CHECK(std::isfinite(a.resolutionUs) && std::isfinite(a.offsetResolutionPpm));
    }
    return 0;
}
