/*
 * Turns a StreamDetails into the text lines of the details report, in a fixed order: the header
 * and covered time, then the packet summary, PID table, programmes, services, health indicators
 * and PCR accuracy. Every line is built through the local printf-style helper. When analysed is
 * false, only the header, covered time, a notice and the health block are written.
 */
#include "ts/DetailsReport.h"

#include <cstdio>

namespace tervane::ts {

namespace {
// Formats into a fixed 256-byte buffer, so snprintf cuts any longer line to 255 characters.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}
// Shared by both the analysed and the unanalysed paths: each line is the indicator's id and name,
// a tab, then indicatorText.
void addHealth(std::vector<std::string>& lines, const StreamDetails& d) {
    lines.push_back(" Stream health (first and second priority)");
    for (const HealthIndicator& h : d.health) lines.push_back(" " + h.id + " " + h.name + "\t" + indicatorText(h));
}
} // namespace

std::string pidText(std::uint16_t pid) { return format("0x%04X (%u)", unsigned(pid), unsigned(pid)); }

std::string indicatorText(const HealthIndicator& indicator) {
    // Only the Error state carries figures; every other state is shown by indicatorStateText
    // alone.
    if (indicator.state != IndicatorState::Error) return indicatorStateText(indicator.state);
    return format("Error (%u, first at packet %u)", indicator.count, indicator.firstPacket);
}

std::vector<std::string> detailsReportLines(const StreamDetails& d) {
    std::vector<std::string> lines = {" TS Details", " ***************************************"};
    lines.push_back(format(" Sample covers \t%.1f ms", d.coveredMs));
    if (!d.analysed) {
        lines.push_back(" Packets \tno packet format found");
        lines.push_back(" ");
        addHealth(lines, d);
        return lines;
    }
    lines.push_back(format(" Packets \t%u of %u bytes", d.packets, d.packetSize));
    lines.push_back(d.transportStreamId ? format(" TS Identifier \t%u", unsigned(*d.transportStreamId))
                                        : std::string(" TS Identifier \tno PAT"));
    lines.push_back(" ");
    lines.push_back(" PID\t\tPackets\tShare %\tBit/s\tCC err\tTEI\tScrambled\tMax PCR ms\tContent");
    for (const PidDetails& p : d.pids) {
        // The PCR column shows the largest interval when one was measured, "-" for a PCR PID
        // without one, and stays empty otherwise.
        const std::string pcr = p.maxPcrIntervalMs ? format("%.1f", *p.maxPcrIntervalMs) : (p.carriesPcr ? "-" : "");
        lines.push_back(format(" %s\t%u\t%.2f\t%lld\t%u\t%u\t%u\t%s\t%s", pidText(p.pid).c_str(), p.packets,
                               p.sharePercent, static_cast<long long>(p.bitRate), p.continuityErrors, p.transportErrors,
                               p.scrambled, pcr.c_str(), p.description.c_str()));
    }
    lines.push_back(" ");
    for (const ProgramDetails& program : d.programs) {
        // A programme without its PMT gets one line and no stream list.
        if (!program.pmtFound) {
            lines.push_back(format(" Programme %u\tPMT PID %s, PMT not found", unsigned(program.programNumber),
                                   pidText(program.pmtPid).c_str()));
            continue;
        }
        lines.push_back(format(" Programme %u\tPMT PID %s, PCR PID %s", unsigned(program.programNumber),
                               pidText(program.pmtPid).c_str(), pidText(program.pcrPid).c_str()));
        for (const ElementaryStream& es : program.streams)
            lines.push_back(format("   %s\tstream type 0x%02X, %s", pidText(es.pid).c_str(), unsigned(es.streamType),
                                   streamTypeName(es.streamType).c_str()));
    }
    for (const ServiceEntry& s : d.services)
        lines.push_back(" Service " + std::to_string(s.serviceId) + "\t\"" + s.serviceName + "\", provider \"" +
                        s.providerName + "\"");
    // Checked after the services, so "none found" follows any service lines when no programme was
    // listed.
    if (d.programs.empty()) lines.push_back(" Programmes \tnone found");
    lines.push_back(" ");
    addHealth(lines, d);
    lines.push_back(" ");
    lines.push_back(" PCR accuracy against the device's 25 MHz time stamps");
    for (const PcrAccuracy& p : d.pcr) {
        // An undeterminable PID shows only its PCR count; the offset lines follow for determinable
        // ones.
        if (!p.determinable) {
            lines.push_back(
                format(" PID %s\tnot determinable (%u PCRs in one stretch)", pidText(p.pid).c_str(), p.pcrCount));
            continue;
        }
        lines.push_back(format(" PID %s\toffset %+.2f ppm, deviation up to %.2f us", pidText(p.pid).c_str(),
                               p.offsetPpm, p.maxDeviationUs));
        lines.push_back(format("   \t%u PCRs over %.1f ms; resolution %.2f us, %.3f ppm", p.pcrCount, p.spanMs,
                               p.resolutionUs, p.offsetResolutionPpm));
    }
    // Shown only when the list is empty, so PIDs that are all undeterminable never produce it.
    if (d.pcr.empty()) lines.push_back(" PCR \tnone in this sample");
    return lines;
}

} // namespace tervane::ts
