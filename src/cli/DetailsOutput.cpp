/*
 * Turns an analysed sample into command output. With --save-ts it first writes the sample's
 * transport-stream packets atomically and stops on failure. It computes stream details only when
 * --details or JSON output asks for them. It then prints either one JSON object, the sample fields
 * with the details merged in, or the text report followed by the detail lines. sampleDetails
 * passes the analyser one value from the sync record of the sample's table.
 */
#include "cli/DetailsOutput.h"

#include "cli/CommandContext.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "ts/DetailsAnalysis.h"
#include "ts/DetailsReport.h"
#include "ts/TsFile.h"

#include <cmath>

namespace tervane::cli {

namespace {
// Figures to a tenth of a unit (ms, percent) or a hundredth (ppm, us) in the JSON.
double rounded(double value, double step) { return std::round(value / step) * step; }

// An empty value becomes JSON null, so the key is always present.
nlohmann::ordered_json optionalNumber(const std::optional<std::uint16_t>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}
} // namespace

// Dereferences sample.table, so the sample must carry a table.
ts::StreamDetails sampleDetails(const AnalysedSample& sample) {
    return ts::analyzeDetails(sample.analysis.sample, sample.analysis.format,
                              (*sample.table)[ts::kSyncRecord].values[4]);
}

void addDetailsJson(nlohmann::ordered_json& j, const ts::StreamDetails& d) {
    // Example: 12.34 ms with step 0.1 gives 123.4, rounded to 123, so about 12.3.
    j["covered_ms"] = rounded(d.coveredMs, 0.1);
    // Each array is assigned even when empty, so every key is present in the output.
    auto& pids = j["pids"] = nlohmann::ordered_json::array();
    for (const ts::PidDetails& p : d.pids) {
        nlohmann::ordered_json e;
        e["pid"] = p.pid;
        e["content"] = p.description;
        e["packets"] = p.packets;
        e["share_percent"] = rounded(p.sharePercent, 0.01);
        e["bit_rate"] = p.bitRate;
        e["cc_errors"] = p.continuityErrors;
        e["transport_errors"] = p.transportErrors;
        e["scrambled"] = p.scrambled;
        e["pcr"] = p.carriesPcr;
        // Null when no PCR interval was measured for the PID.
        e["max_pcr_interval_ms"] = p.maxPcrIntervalMs ? nlohmann::ordered_json(rounded(*p.maxPcrIntervalMs, 0.01))
                                                      : nlohmann::ordered_json(nullptr);
        pids.push_back(std::move(e));
    }
    auto& programs = j["programs"] = nlohmann::ordered_json::array();
    for (const ts::ProgramDetails& p : d.programs) {
        nlohmann::ordered_json e;
        e["program_number"] = p.programNumber;
        e["pmt_pid"] = p.pmtPid;
        e["pmt_found"] = p.pmtFound;
        // The PCR PID is reported only when the PMT was found, null otherwise.
        e["pcr_pid"] = p.pmtFound ? nlohmann::ordered_json(p.pcrPid) : nlohmann::ordered_json(nullptr);
        auto& streams = e["streams"] = nlohmann::ordered_json::array();
        for (const ts::ElementaryStream& s : p.streams)
            streams.push_back(
                {{"pid", s.pid}, {"stream_type", s.streamType}, {"kind", ts::streamTypeName(s.streamType)}});
        programs.push_back(std::move(e));
    }
    auto& services = j["services"] = nlohmann::ordered_json::array();
    for (const ts::ServiceEntry& s : d.services)
        services.push_back({{"service_id", s.serviceId},
                            {"service_type", s.serviceType},
                            {"provider", s.providerName},
                            {"name", s.serviceName}});
    auto& health = j["health"] = nlohmann::ordered_json::array();
    for (const ts::HealthIndicator& h : d.health) {
        nlohmann::ordered_json e;
        e["id"] = h.id;
        e["name"] = h.name;
        e["state"] = ts::indicatorStateText(h.state);
        e["count"] = h.count;
        // The first packet is given only for the Error state, null in every other state.
        e["first_packet"] = h.state == ts::IndicatorState::Error ? nlohmann::ordered_json(h.firstPacket)
                                                                 : nlohmann::ordered_json(nullptr);
        health.push_back(std::move(e));
    }
    auto& pcr = j["pcr"] = nlohmann::ordered_json::array();
    for (const ts::PcrAccuracy& p : d.pcr) {
        nlohmann::ordered_json e;
        e["pid"] = p.pid;
        e["pcr_count"] = p.pcrCount;
        e["determinable"] = p.determinable;
        // Offset and maximum deviation are null when not determinable; resolution and offset
        // resolution are always given.
        e["offset_ppm"] =
            p.determinable ? nlohmann::ordered_json(rounded(p.offsetPpm, 0.01)) : nlohmann::ordered_json(nullptr);
        e["max_deviation_us"] =
            p.determinable ? nlohmann::ordered_json(rounded(p.maxDeviationUs, 0.01)) : nlohmann::ordered_json(nullptr);
        e["resolution_us"] = p.resolutionUs;
        // Rounded to a thousandth, finer than the other ppm figures.
        e["offset_resolution_ppm"] = rounded(p.offsetResolutionPpm, 0.001);
        pcr.push_back(std::move(e));
    }
    // Null when the sample gave no transport stream id.
    j["transport_stream_id"] = optionalNumber(d.transportStreamId);
}

int reportSample(CommandContext& context, const AnalysedSample& sample) {
    const auto& arguments = context.arguments();
    // Saving happens before any output, so a failure leaves stdout empty.
    if (arguments.saveTsFile) {
        const auto bytes = ts::sampleTsBytes(sample.analysis.sample, sample.analysis.format);
        // An empty packet set is a usage error instead of an empty file.
        if (bytes.empty())
            return context.fail(kExitUsageError, "the sample holds no transport-stream packets; nothing to save in " +
                                                     *arguments.saveTsFile);
        const common::WriteResult written = common::writeFileAtomically(*arguments.saveTsFile, bytes);
        if (!written.ok)
            return context.fail(kExitLocalFailure, "cannot write " + *arguments.saveTsFile + ": " + written.error +
                                                       "; choose another --save-ts file");
    }
    // JSON always carries the details; text shows them only with --details.
    const bool wantDetails = arguments.details || context.options().json;
    // Without --details or JSON, empty details skip the analysis.
    const ts::StreamDetails details = wantDetails ? sampleDetails(sample) : ts::StreamDetails{};
    if (context.options().json) {
        nlohmann::ordered_json j = sampleJson(sample);
        addDetailsJson(j, details);
        printJson(context.out(), j);
        return kExitSuccess;
    }
    printSample(context.out(), sample);
    if (arguments.details) {
        // A blank line separates the detail lines from the sample report.
        context.out() << '\n';
        for (const std::string& line : ts::detailsReportLines(details)) context.out() << line << '\n';
    }
    return kExitSuccess;
}

} // namespace tervane::cli
