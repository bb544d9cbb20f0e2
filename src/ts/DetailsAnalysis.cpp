/*
 * Turns one reassembled sample into stream details: per-PID figures, programmes, services, PCR
 * fits and ten health indicators. readPat reads the PAT first, so PMT PIDs have section assemblers
 * from the first packet. The main walk then updates each packet's PidState (absence, continuity,
 * transport errors, scrambling, PCR samples) and feeds payloads to the PID's assembler, whose
 * sections return to one handler that checks CRCs and records PAT, PMT and SDT occurrences.
 * Afterwards the states become PID rows, programme checks and table-gap counts, and each indicator
 * is OK, Error or not determinable, depending on what the sample could show.
 */
#include "ts/DetailsAnalysis.h"

#include "ts/PacketWalk.h"
#include "ts/PcrFit.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>

namespace tervane::ts {

namespace {

constexpr std::size_t kPidCount = 8192;
constexpr std::uint16_t kNullPidValue = 0x1FFF;
constexpr std::uint16_t kSiPids[] = {0x0000, 0x0001, 0x0010, 0x0011, 0x0012, 0x0014};
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kMinAdaptationForPcr = 7; // flags byte + 6 PCR bytes

// payloadOffset defaults to the packet end, meaning no payload.
struct Header {
    bool transportError = false;
    bool payloadUnitStart = false;
    std::uint16_t pid = 0;
    std::uint8_t scrambling = 0;
    std::uint8_t continuity = 0;
    bool hasPayload = false;
    bool discontinuity = false;
    bool hasPcr = false;
    std::uint64_t pcr = 0;
    std::size_t payloadOffset = kTsPacketBytes;
};

// Reads only the first 188 bytes, for 204-byte packets too. The PCR is a 33-bit base and a 9-bit
// extension combined as base x 300 + extension. An adaptation length that reaches past the packet
// yields no flags and clamps payloadOffset to the packet end, so hasPayload is false.
Header readHeader(const std::uint8_t* p) {
    Header h;
    h.transportError = (p[1] & 0x80) != 0;
    h.payloadUnitStart = (p[1] & 0x40) != 0;
    h.pid = static_cast<std::uint16_t>(((p[1] & 0x1F) << 8) | p[2]);
    h.scrambling = static_cast<std::uint8_t>(p[3] >> 6);
    const int control = (p[3] >> 4) & 0x03;
    h.continuity = p[3] & 0x0F;
    std::size_t payloadAt = kHeaderSize;
    if (control & 0x02) {
        const std::size_t length = p[4];
        payloadAt = kHeaderSize + 1 + length;
        if (length > 0 && payloadAt <= kTsPacketBytes) {
            h.discontinuity = (p[5] & 0x80) != 0;
            if ((p[5] & 0x10) && length >= kMinAdaptationForPcr) {
                const std::uint64_t base = (std::uint64_t(p[6]) << 25) | (std::uint64_t(p[7]) << 17) |
                                           (std::uint64_t(p[8]) << 9) | (std::uint64_t(p[9]) << 1) | (p[10] >> 7);
                const std::uint64_t extension = ((std::uint64_t(p[10]) & 0x01) << 8) | p[11];
                h.hasPcr = true;
                h.pcr = base * 300 + extension;
            }
        }
    }
    h.hasPayload = (control & 0x01) && payloadAt < kTsPacketBytes;
    h.payloadOffset = std::min(payloadAt, kTsPacketBytes);
    return h;
}

// hit keeps the packet of the first call; add keeps the smaller first of both, so the order of
// merging does not change the result.
struct Counter {
    std::uint32_t count = 0;
    std::uint32_t first = 0;
    void hit(std::uint32_t packet) {
        if (count++ == 0) first = packet;
    }
    void add(const Counter& other) {
        if (other.count == 0) return;
        if (count == 0 || other.first < first) first = other.first;
        count += other.count;
    }
};

// lastContinuity is -1 when there is no counter to compare with (start, or after a transport
// error); repeats counts consecutive equal counters; assembler indexes assemblers or is -1; pcrs
// and pcrPackets grow in step.
struct PidState {
    std::uint32_t packets = 0;
    std::uint32_t continuityErrors = 0;
    std::uint32_t transportErrors = 0;
    std::uint32_t scrambled = 0;
    int lastContinuity = -1;
    int repeats = 0;
    double lastSeen = 0;
    Counter absence; // stretches longer than kPidAbsenceLimit between two packets
    std::uint32_t lastNumber = 0;
    int assembler = -1;
    bool isPmt = false;
    std::vector<PcrSample> pcrs;
    std::vector<std::uint32_t> pcrPackets;
};

struct Occurrence {
    double seconds = 0;
    std::uint32_t packet = 0;
};

// Stretches longer than limit in [0, covered] without an occurrence; each is noticed at the
// occurrence that ends it, or at the sample's last packet.
void countGaps(const std::vector<Occurrence>& seen, double covered, double limit, std::uint32_t lastPacket,
               Counter& c) {
    // Gaps are measured from time 0: with a limit of 0.5 s, occurrences at 0.3 and 1.0 s and 1.2 s
    // covered give one hit, at the packet of the 1.0 s occurrence.
    double previous = 0;
    for (const Occurrence& o : seen) {
        if (o.seconds - previous > limit) c.hit(o.packet);
        previous = o.seconds;
    }
    if (covered - previous > limit) c.hit(lastPacket);
}

// A counted fault gives Error even when the check is not otherwise determinable; without faults
// the state is OK only when determinable.
HealthIndicator indicator(const char* id, const char* name, bool determinable, const Counter& c) {
    HealthIndicator h{id, name, IndicatorState::NotDeterminable, c.count, c.first};
    if (c.count > 0) h.state = IndicatorState::Error;
    else if (determinable) h.state = IndicatorState::Ok;
    return h;
}

// The programmes from the PAT, merged over its sections; the first PMT of each programme.
struct Tables {
    std::optional<std::uint16_t> transportStreamId;
    std::optional<std::uint16_t> networkPid;
    std::map<std::uint16_t, std::uint16_t> pmtPidOf; // programme number -> PMT PID
    std::map<std::uint16_t, PmtSection> pmts;        // programme number -> PMT
    std::map<std::uint16_t, ServiceEntry> services;
    // The first PAT section sets the TS id; programme 0 names the network PID; emplace keeps the
    // first PMT PID listed for a programme number.
    void addPat(const PatSection& pat) {
        if (!transportStreamId) transportStreamId = pat.transportStreamId;
        for (const PatEntry& e : pat.entries) {
            if (e.programNumber == 0) networkPid = e.pid;
            else pmtPidOf.emplace(e.programNumber, e.pid);
        }
    }
};

// The PAT before the main walk, so that the PMT PIDs are known from the first packet.
void readPat(std::span<const std::uint8_t> stream, const PacketWalk& walk, Tables& tables) {
    // Scrambled or payload-less packets and a repeated counter are skipped; a counter jump is
    // passed to the assembler as broken. Sections failing the CRC are ignored.
    SectionAssembler assembler;
    int last = -1;
    const SectionAssembler::SectionHandler onSection = [&](std::span<const std::uint8_t> section) {
        bool hasCrc = false;
        if (!sectionCrcOk(section, hasCrc)) return;
        if (const auto pat = parsePat(section)) tables.addPat(*pat);
    };
    for (const WalkedPacket& wp : walk.packets) {
        const std::uint8_t* p = stream.data() + wp.offset;
        if ((p[1] & 0x9F) != 0 || p[2] != 0) continue; // PID 0 without the error bit
        const Header h = readHeader(p);
        if (h.scrambling != 0 || !h.hasPayload) continue;
        const bool broken = last >= 0 && h.continuity != ((last + 1) & 0x0F);
        if (last >= 0 && h.continuity == last) continue; // a repeated packet
        last = h.continuity;
        assembler.push(std::span<const std::uint8_t>(p + h.payloadOffset, kTsPacketBytes - h.payloadOffset),
                       h.payloadUnitStart, broken, onSection);
    }
}

// PMT PIDs are tried first, then streams and PCR PIDs of found PMTs, then fixed SI PIDs, then the
// network PID, so a programme's name wins over an SI name; the result is empty otherwise.
std::string describePid(std::uint16_t pid, const Tables& tables) {
    for (const auto& [number, pmtPid] : tables.pmtPidOf)
        if (pmtPid == pid) return "PMT, programme " + std::to_string(number);
    for (const auto& [number, pmt] : tables.pmts) {
        for (const ElementaryStream& es : pmt.streams)
            if (es.pid == pid) return streamTypeName(es.streamType) + ", programme " + std::to_string(number);
        if (pmt.pcrPid == pid) return "PCR, programme " + std::to_string(number);
    }
    switch (pid) {
    case 0x0000: return "PAT";
    case 0x0001: return "CAT";
    case 0x0010: return "NIT";
    case 0x0011: return "SDT/BAT";
    case 0x0012: return "EIT";
    case 0x0014: return "TDT/TOT";
    case kNullPidValue: return "Null packets";
    default: break;
    }
    if (tables.networkPid && *tables.networkPid == pid) return "NIT";
    return {};
}

// The order here matches the determinable and counters arrays at the end of analyzeDetails.
constexpr std::pair<const char*, const char*> kIndicatorNames[] = {
    {"1.1", "TS sync loss"},
    {"1.2", "Sync byte error"},
    {"1.3", "PAT error"},
    {"1.4", "Continuity count error"},
    {"1.5", "PMT error"},
    {"1.6", "PID error"},
    {"2.1", "Transport error"},
    {"2.2", "CRC error"},
    {"2.3a", "PCR repetition error"},
    {"2.3b", "PCR discontinuity indicator error"},
};

} // namespace

std::string indicatorStateText(IndicatorState state) {
    switch (state) {
    case IndicatorState::Ok: return "OK";
    case IndicatorState::Error: return "Error";
    case IndicatorState::NotDeterminable: break;
    }
    return "not determinable in this sample";
}

StreamDetails analyzeDetails(const ReassembledSample& sample, const PacketFormat& format,
                             std::int32_t measuredBitRate) {
    StreamDetails out;
    const ArrivalClock clock(sample, double(measuredBitRate));
    out.coveredMs = clock.coveredSeconds() * 1000.0;
    out.bitRate = double(measuredBitRate);
    const auto packetSize = static_cast<std::size_t>(format.packetSize);
    // Any other size gives ten indicators that are all not determinable, with analysed left false.
    if (packetSize != kTsPacketBytes && packetSize != std::size_t(kPacketSize204)) {
        const Counter none;
        for (const auto& [id, name] : kIndicatorNames) out.health.push_back(indicator(id, name, false, none));
        return out;
    }
    const std::size_t tsBytes = std::min(sample.tsBytes, sample.stream.size());
    const std::span<const std::uint8_t> stream(sample.stream.data(), tsBytes);
    // A negative firstSync starts the walk at offset 0.
    const PacketWalk walk = walkPackets(stream, packetSize, static_cast<std::size_t>(std::max(0, format.firstSync)));
    out.analysed = true;
    out.packetSize = static_cast<std::uint32_t>(packetSize);
    out.packets = static_cast<std::uint32_t>(walk.packets.size());
    const double covered = clock.coveredSeconds();
    // Faults noticed only at the sample's end are charged to this packet number.
    const std::uint32_t lastPacket = walk.packetsVisited > 0 ? walk.packetsVisited - 1 : 0;

    Tables tables;
    readPat(stream, walk, tables);
    std::vector<PidState> pids(kPidCount);
    std::vector<SectionAssembler> assemblers;
    // A PID gets an assembler once; later calls keep the one it has.
    auto assembleOn = [&](std::uint16_t pid) {
        if (pids[pid].assembler < 0) {
            pids[pid].assembler = static_cast<int>(assemblers.size());
            assemblers.emplace_back();
        }
    };
    for (const std::uint16_t pid : kSiPids) assembleOn(pid);
    for (const auto& [number, pmtPid] : tables.pmtPidOf) {
        assembleOn(pmtPid);
        pids[pmtPid].isPmt = true;
    }

    Counter transport, continuity, crc, patErrors, pmtErrors;
    std::uint32_t sectionsChecked = 0;
    std::vector<Occurrence> patSeen;
    std::map<std::uint16_t, std::vector<Occurrence>> pmtSeen;
    std::uint16_t currentPid = 0;
    Occurrence current;
    // currentPid and current, set just before each push, tell which PID and packet produced the
    // section. A failed CRC counts a CRC error and drops the section; sections without a CRC go
    // on. On PID 0 any other table id is a PAT error. A PMT is kept only when the PAT maps its
    // programme to this PID, and the first one per programme wins.
    const SectionAssembler::SectionHandler onSection = [&](std::span<const std::uint8_t> section) {
        bool hasCrc = false;
        const bool crcOk = sectionCrcOk(section, hasCrc);
        if (hasCrc) ++sectionsChecked;
        if (hasCrc && !crcOk) {
            crc.hit(current.packet);
            return;
        }
        if (currentPid == 0) {
            if (section[0] != kTableIdPat) patErrors.hit(current.packet);
            else if (parsePat(section)) patSeen.push_back(current);
        }
        if (pids[currentPid].isPmt && section[0] == kTableIdPmt) {
            if (const auto pmt = parsePmt(section)) {
                pmtSeen[currentPid].push_back(current);
                const auto it = tables.pmtPidOf.find(pmt->programNumber);
                if (it != tables.pmtPidOf.end() && it->second == currentPid)
                    tables.pmts.emplace(pmt->programNumber, *pmt);
            }
        }
        if (currentPid == kSdtPid && section[0] == kTableIdSdtActual) {
            if (const auto sdt = parseSdt(section))
                for (const ServiceEntry& s : sdt->services) tables.services.emplace(s.serviceId, s);
        }
    };

    for (const WalkedPacket& wp : walk.packets) {
        const std::uint8_t* p = stream.data() + wp.offset;
        const Header h = readHeader(p);
        PidState& s = pids[h.pid];
        const double t = clock.secondsAt(wp.offset);
        // A PID's first packet also counts as an absence when it arrives later than the limit
        // after the sample's start.
        if (s.packets > 0 && t - s.lastSeen > kPidAbsenceLimit) s.absence.hit(wp.number);
        if (s.packets == 0 && t > kPidAbsenceLimit) s.absence.hit(wp.number);
        ++s.packets;
        s.lastSeen = t;
        s.lastNumber = wp.number;
        if (h.transportError) { // nothing else of the packet can be trusted, its counter neither
            ++s.transportErrors;
            transport.hit(wp.number);
            s.lastContinuity = -1;
            continue;
        }
        if (h.scrambling != 0) {
            ++s.scrambled;
            // A scrambled PAT or PMT packet cannot be read, so it counts as an error of that
            // table.
            if (h.pid == 0) patErrors.hit(wp.number);
            if (s.isPmt) pmtErrors.hit(wp.number);
        }
        // Continuity as a receiver counts it: only payload packets advance the counter, one
        // repeat is allowed, and the discontinuity indicator starts afresh.
        bool broken = false;
        if (h.pid != kNullPidValue && h.hasPayload) {
            if (s.lastContinuity < 0 || h.discontinuity) {
                s.repeats = 0;
            } else if (h.continuity == s.lastContinuity) {
                // The first repeat is skipped entirely, so its PCR and payload go unused; each
                // further consecutive repeat counts an error and is processed.
                if (++s.repeats == 1) continue; // the repeat carries nothing new
                ++s.continuityErrors;
                continuity.hit(wp.number);
            } else if (h.continuity != ((s.lastContinuity + 1) & 0x0F)) {
                ++s.continuityErrors;
                continuity.hit(wp.number);
                // broken tells the assembler this payload does not follow the previous one.
                broken = true;
                s.repeats = 0;
            } else {
                s.repeats = 0;
            }
            s.lastContinuity = h.continuity;
        }
        if (h.hasPcr) {
            s.pcrs.push_back({t, h.pcr, h.discontinuity});
            s.pcrPackets.push_back(wp.number);
        }
        if (s.assembler >= 0 && h.hasPayload && h.scrambling == 0) {
            currentPid = h.pid;
            current = {t, wp.number};
            assemblers[static_cast<std::size_t>(s.assembler)].push(
                std::span<const std::uint8_t>(p + h.payloadOffset, kTsPacketBytes - h.payloadOffset),
                h.payloadUnitStart, broken, onSection);
        }
    }

    // The per-PID table and the PCR figures.
    Counter pcrRepetition, pcrDiscontinuity, pidErrors;
    bool pcrJudged = false; // a PID with two PCRs, or a PCR PID without any
    bool pcrPairs = false;  // a PID with two PCRs
    const double stampTick = 1.0 / kTimeStampHz;
    for (std::size_t pid = 0; pid < kPidCount; ++pid) {
        PidState& s = pids[pid];
        if (s.packets == 0) continue;
        PidDetails d;
        d.pid = static_cast<std::uint16_t>(pid);
        d.description = describePid(d.pid, tables);
        d.packets = s.packets;
        // E.g. 500 of 10 000 packets at 38 000 000 bit/s gives 5 % and 1 900 000 bit/s.
        d.sharePercent = out.packets > 0 ? double(s.packets) * 100.0 / double(out.packets) : 0.0;
        d.bitRate =
            out.packets > 0 ? std::llround(double(measuredBitRate) * double(s.packets) / double(out.packets)) : 0;
        d.continuityErrors = s.continuityErrors;
        d.transportErrors = s.transportErrors;
        d.scrambled = s.scrambled;
        d.carriesPcr = !s.pcrs.empty();
        d.pcrCount = static_cast<std::uint32_t>(s.pcrs.size());
        // The repetition check uses arrival times; the jump check uses the PCR values' forward
        // step in seconds, and a PCR flagged with discontinuity is exempt from it.
        for (std::size_t i = 1; i < s.pcrs.size(); ++i) {
            pcrJudged = pcrPairs = true;
            const double interval = s.pcrs[i].arrivalSeconds - s.pcrs[i - 1].arrivalSeconds;
            d.maxPcrIntervalMs = std::max(d.maxPcrIntervalMs.value_or(0.0), interval * 1000.0);
            if (interval > kPcrRepetitionLimit) pcrRepetition.hit(s.pcrPackets[i]);
            const double step = double(pcrForward(s.pcrs[i - 1].pcr, s.pcrs[i].pcr)) / kPcrHz;
            if (!s.pcrs[i].discontinuity && step > kPcrJumpLimitSeconds) pcrDiscontinuity.hit(s.pcrPackets[i]);
        }
        if (d.carriesPcr) out.pcr.push_back(fitPcr(d.pid, s.pcrs, stampTick));
        out.pids.push_back(std::move(d));
    }

    // Programmes and what their PMTs refer to.
    for (const auto& [number, pmtPid] : tables.pmtPidOf) {
        ProgramDetails program;
        program.programNumber = number;
        program.pmtPid = pmtPid;
        const auto it = tables.pmts.find(number);
        if (it != tables.pmts.end()) {
            program.pmtFound = true;
            program.pcrPid = it->second.pcrPid;
            program.streams = it->second.streams;
            for (const ElementaryStream& es : program.streams) {
                const PidState& s = pids[es.pid];
                // A listed stream never seen in a sample longer than the limit counts once at the
                // last packet; a stream silent from its last packet to the sample's end adds one
                // to a copy of its absences, leaving its state unchanged.
                if (s.packets == 0 && covered > kPidAbsenceLimit) pidErrors.hit(lastPacket);
                Counter late = s.absence;
                if (s.packets > 0 && covered - s.lastSeen > kPidAbsenceLimit) late.hit(lastPacket);
                pidErrors.add(late);
            }
            const PidState& pcrState = pids[program.pcrPid];
            // A PCR PID other than the null PID that carried no PCR in a long enough sample is a
            // repetition error, and makes that indicator determinable.
            if (program.pcrPid != kNullPidValue && pcrState.pcrs.empty() && covered > kPcrRepetitionLimit) {
                pcrRepetition.hit(lastPacket);
                pcrJudged = true;
            }
        }
        Counter gaps;
        // A programme whose PMT never came counts one gap once the sample exceeds the limit,
        // because the distance is measured from 0.
        countGaps(pmtSeen[pmtPid], covered, kTableRepetitionLimit, lastPacket, gaps);
        pmtErrors.add(gaps);
        out.programs.push_back(std::move(program));
    }
    countGaps(patSeen, covered, kTableRepetitionLimit, lastPacket, patErrors);
    for (const auto& [id, service] : tables.services) out.services.push_back(service);
    out.transportStreamId = tables.transportStreamId;
    out.networkPid = tables.networkPid;

    // PAT is judged once the sample is long enough or a PAT was seen; PMT needs the PAT to list
    // programmes in a long sample, or every listed PMT to have arrived in a short one; PID errors
    // need a long sample and a PMT.
    const bool longEnough = covered > kTableRepetitionLimit;
    bool allPmtsSeen = !tables.pmtPidOf.empty();
    for (const auto& [number, pmtPid] : tables.pmtPidOf) allPmtsSeen = allPmtsSeen && !pmtSeen[pmtPid].empty();
    // Sync loss and sync byte errors come from the packet walk, not from the per-packet loop.
    Counter syncLoss{walk.syncLosses, walk.firstSyncLoss};
    Counter syncByte{walk.syncByteErrors, walk.firstSyncByteError};
    const bool determinable[] = {true,
                                 true,
                                 longEnough || !patSeen.empty(),
                                 out.packets > 0,
                                 longEnough ? !tables.pmtPidOf.empty() : allPmtsSeen,
                                 longEnough && !tables.pmts.empty(),
                                 out.packets > 0,
                                 sectionsChecked > 0,
                                 pcrJudged,
                                 pcrPairs};
    const Counter* counters[] = {&syncLoss,  &syncByte,  &patErrors, &continuity,    &pmtErrors,
                                 &pidErrors, &transport, &crc,       &pcrRepetition, &pcrDiscontinuity};
    for (std::size_t i = 0; i < std::size(kIndicatorNames); ++i)
        out.health.push_back(
            indicator(kIndicatorNames[i].first, kIndicatorNames[i].second, determinable[i], *counters[i]));
    return out;
}

} // namespace tervane::ts
