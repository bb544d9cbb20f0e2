#pragma once
// The channel planner: which constellation and symbol rate carry a transport stream with the
// wanted headroom, and with which NCO frequency the null-packet inserter fills that channel.
//
// The channel carries 204-byte packets (188 bytes plus 16 Reed-Solomon bytes): a channel of
// S kS/s and B bits per symbol carries S x 1000 x B coded bit/s, of which 188/204 are useful.
// A stream of 188-byte packets needs its rate x 204/188 coded bit/s; a 204-byte stream its
// own rate. The inserter's output byte clock (the NCO frequency) must equal the channel's
// coded byte rate, S x B x 125 Hz, so only rates whose NCO lies in the editors' NCO range
// can be used with the inserter.

#include "ts/ReportTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervane::ts {

inline constexpr double kDefaultHeadroomPercent = 10.0;
inline constexpr double kMaxHeadroomPercent = 90.0;
inline constexpr int kPlannerConstellationCount = 6; // QPSK .. 256QAM

struct PlannerInput {
    std::int64_t bitRate = 0;                         // TS bit/s as measured (of packetSize-byte packets)
    int packetSize = 188;                             // 188 or 204
    double headroomPercent = kDefaultHeadroomPercent; // 0..90
    int nullSharePercent = 0;                         // null packets in the stream, 0..100 (from a sample)
};

enum class PlanVerdict { FitsWithHeadroom = 0, FitsTight = 1, DoesNotFit = 2 };

// Why a symbol rate is in the table.
enum class RateOrigin { PresetA, PresetB, LowLimit, HighLimit, LowestWithHeadroom, Auto };

struct PlanRow {
    int constellation = 0; // list position 0 QPSK .. 5 256QAM
    int bitsPerSymbol = 2;
    std::int32_t symbolRateKSps = 0;
    bool automatic = false; // the device follows the stream (Auto): inserter off
    RateOrigin origin = RateOrigin::PresetA;
    std::int64_t usefulBitRate = 0; // symbol rate x bits per symbol x 188/204, truncated
    double utilisationPercent = 0;  // of the useful rate, after the remover when it must be on
    PlanVerdict verdict = PlanVerdict::DoesNotFit;
    std::int32_t ncoFrequencyHz = 0; // the inserter's byte clock for this channel
    bool inserterOn = true;
    bool removerRequired = false;     // fits only once the input's null packets are removed
    std::uint32_t symbolRateWord = 0; // the 24-bit word the image would carry
};

struct Plan {
    std::vector<PlanRow> rows; // best first
    std::string reason;        // one line: why the first row comes first
};

struct [[nodiscard]] PlanOutcome {
    std::optional<Plan> plan;
    std::string error; // when plan is empty: what is wrong with the input
};

// The input from the last sample's analysis: records 8205 ("SYN") and 8220. Empty when the
// sample held no synchronised packets (or no analysis was made).
std::optional<PlannerInput> plannerInputFromAnalysis(const ReportTable& table, double headroomPercent);

// Checks the input and plans. Never divides by zero: a rate of 0, a negative one, one that no
// channel carries, a packet size other than 188 or 204 or a headroom outside 0..90 % is refused.
PlanOutcome planChannel(const PlannerInput& input);

// The coded rate the channel must carry for the stream (204-byte packets), bit/s.
std::int64_t codedStreamRate(std::int64_t bitRate, int packetSize);

// Symbol-rate range (kS/s) in which the inserter's NCO of a constellation stays in range.
struct RateRange {
    std::int32_t low = 0;
    std::int32_t high = 0;
};
RateRange inserterRateRange(int bitsPerSymbol);

std::string verdictText(PlanVerdict verdict);     // "fits with the headroom", "fits, tight", "does not fit"
std::string originText(RateOrigin origin);        // "preset", "lowest limit", ...
std::string constellationName(int constellation); // "64QAM"

} // namespace tervane::ts
