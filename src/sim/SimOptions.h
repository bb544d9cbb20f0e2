#pragma once
// Everything a simulated QV-Net controller can be told at start: who it is, how it
// misbehaves on demand, and what it streams on "Send TS to Me".

#include "config/ProgramVerification.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tervane::sim {

inline constexpr std::uint16_t kDefaultControlPort = 56788;
inline constexpr int kDefaultResetSilenceMs = 3000;
// Used when neither --ts-rate nor the programmed module gives a rate.
inline constexpr std::int64_t kDefaultStreamBitRate = 4'000'000;
inline constexpr std::int64_t kProgrammedBitRate = 0; // follow the programmed module
inline constexpr int kDefaultMaxStreamMs = 10'000;

// Deliberate faults, applied to every answer the device sends.
struct Misbehaviour {
    bool silent = false;    // receive and record, never answer, never stream
    bool wrongHead = false; // answers begin with "QX-Net" instead of "QV-Net"
    bool wrongSize = false; // answers carry one zero byte more than their format
    int delayMs = 0;        // each answer leaves this long after its request
    bool duplicate = false; // each answer is sent twice
    // Load Data leaves these fields as they were, acknowledged all the same: a device that
    // silently did not take a setting.
    std::vector<config::ProgrammedField> ignoredProgramFields;
};

struct StreamOptions {
    std::string tsFile; // empty: a generated stream
    // TS bits per second carried in the payloads; kProgrammedBitRate: the rate that module 1's
    // programmed constellation and symbol rate carry in 188-byte packets.
    std::int64_t bitRate = kProgrammedBitRate;
    std::uint16_t tsId = 1;                   // transport_stream_id of the generated PAT
    int nullSharePercent = 10;                // share of null packets in the generated stream
    int packetSize = 188;                     // 188, or 204 with 16 parity bytes
    int dropEvery = 0;                        // >0: every Nth datagram is counted but not sent
    bool countersNearWrap = false;            // sequence and time stamp start just before wrapping
    int maxDurationMs = kDefaultMaxStreamMs;  // a stream never outlives this, stop command or not
    std::uint32_t sourceAddress = 0x7F000001; // the device's own address, so streams come from it
    // Faults of the generated stream.
    int continuityErrorEvery = 0; // >0: every Nth video packet skips a counter value
    bool withoutPat = false;      // no PAT: null packets in its place
    bool badCrc = false;          // every SDT section carries a wrong CRC
    int pcrJitterUs = 0;          // each PCR off by up to this many microseconds
};

// --drift: temperature and RF level wander, the QAM lock drops now and then.
struct DriftOptions {
    bool enabled = false;
    std::uint64_t seed = 1;
};

struct SimOptions {
    std::uint16_t port = kDefaultControlPort; // 0 = ephemeral
    std::uint32_t bindAddress = 0x7F000001;   // host byte order, always inside 127.0.0.0/8
    std::uint16_t typeCode = 315;
    std::uint16_t serial = 1001;
    std::uint8_t versionMajor = 2;
    std::uint8_t versionMinor = 5;
    bool pcrVariant = false; // QV-321P / QV-324P: reported in the read-back of types 321 and 324
    int resetSilenceMs = kDefaultResetSilenceMs;
    // Keep every datagram received for received() (tests read them back). A device that runs
    // for hours with nobody reading the record keeps none: the record would otherwise grow by
    // about a hundred bytes with every request, up to its limit.
    bool recordReceived = true;
    Misbehaviour misbehaviour;
    StreamOptions stream;
    DriftOptions drift;
};

} // namespace tervane::sim
