/*
 * Plans a channel for a transport stream. planChannel checks the input, converts the stream rate
 * to the coded rate a channel must carry, and for each of the six constellations builds rows for
 * the two presets, both ends of the inserter's rate range, the lowest rate with headroom and the
 * Auto rate. makeRow judges each row with verdictFor, trying the null-packet remover when the
 * stream alone does not fit with headroom. The rows are sorted best first and reasonFor explains
 * the first. plannerInputFromAnalysis builds the same input from an analysis report.
 */
#include "ts/ChannelPlanner.h"

#include "config/ParameterArithmetic.h"
#include "settings/EditorRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tervane::ts {

namespace {

constexpr std::int64_t kCodedPacket = 204;
constexpr std::int64_t kPlainPacket = 188;
constexpr std::int64_t kNcoHzPerKSpsBit = 125; // 1000 symbols/s x bits / 8 bits per byte
// Far beyond the widest channel (256QAM at 7230 kS/s is under 58 Mbit/s); keeps every
// product below comfortably inside 64 bits.
constexpr std::int64_t kMaxBitRate = 100'000'000'000;

// Coded bit/s of a channel: 6900 kS/s at 6 bits is 41 400 000 bit/s.
std::int64_t channelCodedRate(std::int32_t symbolRateKSps, int bits) {
    return std::int64_t(symbolRateKSps) * 1000 * bits;
}

// Long double keeps both products exact and out of integer overflow. With 10 % headroom, 37 260
// 000 carried on a 41 400 000 channel gives 3 726 000 000 on both sides, which still fits because
// equality is allowed.
bool fitsWithHeadroom(std::int64_t carried, std::int64_t channel, double headroom) {
    return static_cast<long double>(carried) * 100.0L <= static_cast<long double>(channel) * (100.0L - headroom);
}

// The verdicts' numeric order is best first; makeRow compares verdicts with < and the sort below
// relies on the same order.
PlanVerdict verdictFor(std::int64_t carried, std::int64_t channel, double headroom) {
    if (fitsWithHeadroom(carried, channel, headroom)) return PlanVerdict::FitsWithHeadroom;
    // Equal is not enough: the inserter needs a strictly higher output rate than its input.
    if (carried < channel) return PlanVerdict::FitsTight;
    return PlanVerdict::DoesNotFit;
}

std::string percent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string headroomText(double headroom) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", headroom);
    return text;
}

// A verdict from the remover replaces the plain one only when it is strictly better, and
// utilisation is then taken from the reduced rate. Example: 42 000 000 carried on a 41 400 000
// channel with 20 % nulls reduces to 33 600 000, which fits under 37 260 000, so the row fits with
// headroom, needs the remover and shows 81.2 %.
PlanRow makeRow(const PlannerInput& in, int constellation, std::int32_t rate, RateOrigin origin) {
    PlanRow row;
    row.constellation = constellation;
    row.bitsPerSymbol = settings::bitsPerSymbol(constellation);
    row.symbolRateKSps = rate;
    row.origin = origin;
    const std::int64_t channel = channelCodedRate(rate, row.bitsPerSymbol);
    // Truncated: 41 400 000 x 188 / 204 gives 38 152 941.
    row.usefulBitRate = channel * kPlainPacket / kCodedPacket;
    row.symbolRateWord = config::symbolRateWord(rate);
    const std::int64_t carried = codedStreamRate(in.bitRate, in.packetSize);

    if (origin == RateOrigin::Auto) {
        // The device sets its rate from the stream: no inserter, and nothing to spare.
        row.automatic = true;
        row.inserterOn = false;
        row.utilisationPercent = 100.0;
        row.verdict = PlanVerdict::FitsTight;
        return row;
    }
    // E.g. 6900 kS/s at 6 bits: 6900 x 6 x 125 = 5 175 000 Hz.
    row.ncoFrequencyHz = static_cast<std::int32_t>(std::int64_t(rate) * row.bitsPerSymbol * kNcoHzPerKSpsBit);
    row.verdict = verdictFor(carried, channel, in.headroomPercent);
    std::int64_t used = carried;
    if (row.verdict != PlanVerdict::FitsWithHeadroom && in.nullSharePercent > 0) {
        // Integer division truncates: 42 000 000 x 80 / 100 = 33 600 000.
        const std::int64_t reduced = carried * (100 - in.nullSharePercent) / 100;
        const PlanVerdict withRemover = verdictFor(reduced, channel, in.headroomPercent);
        if (withRemover < row.verdict) {
            row.verdict = withRemover;
            row.removerRequired = true;
            used = reduced;
        }
    }
    row.utilisationPercent = static_cast<double>(used) * 100.0 / static_cast<double>(channel);
    return row;
}

// The lowest whole kS/s at which the stream fits with the headroom.
std::int32_t lowestRateWithHeadroom(std::int64_t carried, int bits, double headroom) {
    // Starts from the real estimate carried / (1000 x bits x (1 - headroom/100)), rounded up, then
    // moves at most four steps down or up so that the result agrees with fitsWithHeadroom.
    // Example: 37 260 000 bit/s, 6 bits, 10 % gives 37 260 000 / 5400 = 6900; 6899 does not fit,
    // so 6900 stays.
    const long double perKSps = 1000.0L * bits * (100.0L - headroom) / 100.0L;
    auto rate = static_cast<std::int64_t>(std::ceil(static_cast<long double>(carried) / perKSps));
    for (int i = 0;
         i < 4 && rate > 1 && fitsWithHeadroom(carried, channelCodedRate(std::int32_t(rate - 1), bits), headroom); ++i)
        --rate;
    for (int i = 0; i < 4 && !fitsWithHeadroom(carried, channelCodedRate(std::int32_t(rate), bits), headroom); ++i)
        ++rate;
    // The cap keeps the value within int32; a rate this large lies above the inserter range, and
    // add() in planChannel then drops it.
    return static_cast<std::int32_t>(std::min<std::int64_t>(rate, INT32_MAX / 2));
}

// The setting is named by its constellation and either Auto or its symbol rate; the text differs
// for a best row that fits with headroom and for one that is only tight.
std::string reasonFor(const PlanRow& best, const PlannerInput& in) {
    const std::string setting =
        constellationName(best.constellation) +
        (best.automatic ? " with Auto symbol rate" : " at " + std::to_string(best.symbolRateKSps) + " kS/s");
    const std::string headroom = headroomText(in.headroomPercent) + " % headroom";
    if (best.verdict == PlanVerdict::FitsWithHeadroom)
        return setting + ": the most robust constellation that carries the stream with " + headroom +
               ", at the lowest utilisation (" + percent(best.utilisationPercent) + " %)" +
               (best.removerRequired ? ", with the null-packet remover on" : "");
    return "No setting leaves " + headroom + ": " + setting + " is the most robust that carries the stream, at " +
           percent(best.utilisationPercent) + " % utilisation";
}

} // namespace

// A 188-byte stream grows by 204/188, truncated: 38 152 941 bit/s becomes 41 399 999. Any other
// size is passed through unchanged, so callers check the size first.
std::int64_t codedStreamRate(std::int64_t bitRate, int packetSize) {
    return packetSize == kPlainPacket ? bitRate * kCodedPacket / kPlainPacket : bitRate;
}

// low rounds up and high rounds down, so the NCO at both ends stays within kNcoMinHz..kNcoMaxHz;
// each end is then clamped to the symbol-rate limits. At 6 bits each kS/s adds 750 Hz.
RateRange inserterRateRange(int bits) {
    const std::int64_t perKSps = std::int64_t(bits) * kNcoHzPerKSpsBit;
    const std::int64_t low = (settings::kNcoMinHz + perKSps - 1) / perKSps;
    const std::int64_t high = settings::kNcoMaxHz / perKSps;
    return {static_cast<std::int32_t>(std::max<std::int64_t>(settings::kSymbolRateMinKSps, low)),
            static_cast<std::int32_t>(std::min<std::int64_t>(settings::kSymbolRateMaxKSps, high))};
}

// From the sync record, values[0] is the packet size, values[3] the packet count and values[4] the
// bit rate; the null count is values[3] of the null record.
std::optional<PlannerInput> plannerInputFromAnalysis(const ReportTable& table, double headroomPercent) {
    const ReportRecord& sync = table[kSyncRecord];
    // Without a synchronised packet the analysis names no usable format (256) and no rate.
    if (!(sync.name == "SYN") || (sync.values[0] != kPlainPacket && sync.values[0] != kCodedPacket) ||
        sync.values[4] <= 0)
        return std::nullopt;
    PlannerInput in;
    in.packetSize = sync.values[0];
    in.bitRate = sync.values[4];
    in.headroomPercent = headroomPercent;
    const std::int64_t packets = sync.values[3];
    const std::int64_t nulls = table[kNullRecord].values[3];
    // Truncated to whole percent, e.g. 125 nulls in 1000 packets gives 12; inconsistent counts
    // leave the share at 0.
    if (packets > 0 && nulls >= 0 && nulls <= packets) in.nullSharePercent = static_cast<int>(nulls * 100 / packets);
    return in;
}

PlanOutcome planChannel(const PlannerInput& in) {
    PlanOutcome out;
    if (in.packetSize != kPlainPacket && in.packetSize != kCodedPacket) {
        out.error = "the packet size is " + std::to_string(in.packetSize) + " bytes: give 188 or 204";
        return out;
    }
    if (in.bitRate <= 0) {
        out.error = "the stream rate is " + std::to_string(in.bitRate) + " bit/s: give a rate above 0";
        return out;
    }
    if (!(in.headroomPercent >= 0.0 && in.headroomPercent <= kMaxHeadroomPercent)) {
        out.error = "the headroom is " + headroomText(in.headroomPercent) + " %: give 0 to 90";
        return out;
    }
    if (in.nullSharePercent < 0 || in.nullSharePercent > 100) {
        out.error = "the null-packet share is " + std::to_string(in.nullSharePercent) + " %: give 0 to 100";
        return out;
    }
    // The largest useful rate, top symbol rate at 8 bits times 188/204; it appears only in the
    // refusal message.
    const std::int64_t widest = channelCodedRate(settings::kSymbolRateMaxKSps, 8) * kPlainPacket / kCodedPacket;
    const std::string beyond = "the stream rate " + std::to_string(in.bitRate) +
                               " bit/s is beyond any channel (at most " + std::to_string(widest) +
                               " bit/s of 188-byte packets, 256QAM)";
    // Refused before any product is formed, which keeps the arithmetic below inside 64 bits.
    if (in.bitRate > kMaxBitRate) {
        out.error = beyond;
        return out;
    }

    Plan plan;
    const std::int64_t carried = codedStreamRate(in.bitRate, in.packetSize);
    // taken drops a rate already added for this constellation, e.g. a preset equal to a range end;
    // add() also skips rates outside the inserter range.
    for (int c = 0; c < kPlannerConstellationCount; ++c) {
        const int bits = settings::bitsPerSymbol(c);
        const RateRange range = inserterRateRange(bits);
        std::vector<std::int32_t> taken;
        const auto add = [&](std::int32_t rate, RateOrigin origin) {
            if (rate < range.low || rate > range.high) return;
            if (std::find(taken.begin(), taken.end(), rate) != taken.end()) return;
            taken.push_back(rate);
            plan.rows.push_back(makeRow(in, c, rate, origin));
        };
        add(settings::kSymbolRatePresetA, RateOrigin::PresetA);
        add(settings::kSymbolRatePresetB, RateOrigin::PresetB);
        add(range.low, RateOrigin::LowLimit);
        add(range.high, RateOrigin::HighLimit);
        add(lowestRateWithHeadroom(carried, bits, in.headroomPercent), RateOrigin::LowestWithHeadroom);
        // Auto: the rate the device settles on for this stream, within the symbol-rate limits.
        const std::int64_t autoRate = carried / (std::int64_t(bits) * 1000);
        if (autoRate >= settings::kSymbolRateMinKSps && autoRate <= settings::kSymbolRateMaxKSps)
            plan.rows.push_back(makeRow(in, c, static_cast<std::int32_t>(autoRate), RateOrigin::Auto));
    }
    // Best verdict first, then fewer bits per symbol (the more robust constellation), then lower
    // utilisation; stable_sort keeps equal rows in the order they were built.
    std::stable_sort(plan.rows.begin(), plan.rows.end(), [](const PlanRow& a, const PlanRow& b) {
        if (a.verdict != b.verdict) return a.verdict < b.verdict;
        if (a.bitsPerSymbol != b.bitsPerSymbol) return a.bitsPerSymbol < b.bitsPerSymbol;
        return a.utilisationPercent < b.utilisationPercent;
    });
    // When even the best row does not fit, the input is refused with the same message as an
    // over-limit rate.
    if (plan.rows.empty() || plan.rows.front().verdict == PlanVerdict::DoesNotFit) {
        out.error = beyond;
        return out;
    }
    plan.reason = reasonFor(plan.rows.front(), in);
    out.plan = std::move(plan);
    return out;
}

// The switch breaks on the last value and falls through to the final return, so every value yields
// a text.
std::string verdictText(PlanVerdict verdict) {
    switch (verdict) {
    case PlanVerdict::FitsWithHeadroom: return "fits with the headroom";
    case PlanVerdict::FitsTight: return "fits, tight";
    case PlanVerdict::DoesNotFit: break;
    }
    return "does not fit";
}

std::string originText(RateOrigin origin) {
    switch (origin) {
    case RateOrigin::PresetA:
    case RateOrigin::PresetB: return "preset";
    case RateOrigin::LowLimit: return "lowest limit";
    case RateOrigin::HighLimit: return "highest limit";
    case RateOrigin::LowestWithHeadroom: return "lowest with headroom";
    case RateOrigin::Auto: break;
    }
    return "Auto";
}

// An index outside the name list gives "unknown".
std::string constellationName(int constellation) {
    if (constellation < 0 || constellation >= static_cast<int>(settings::kConstellationNames.size())) return "unknown";
    return std::string(settings::kConstellationNames[static_cast<std::size_t>(constellation)]);
}

} // namespace tervane::ts
