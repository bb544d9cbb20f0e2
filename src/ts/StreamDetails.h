#pragma once
// What the details analysis finds in one sample: the per-PID table, the programmes and
// services, the stream-health indicators of the first and second priority, and the PCR
// accuracy against the device's arrival time stamps.

#include "ts/PsiSections.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervane::ts {

struct PidDetails {
    std::uint16_t pid = 0;
    std::string description; // "PAT", "PMT 1", "H.264 video", "Null", ...
    std::uint32_t packets = 0;
    double sharePercent = 0;  // of the packets in sync
    std::int64_t bitRate = 0; // share of the measured data rate, bit/s
    std::uint32_t continuityErrors = 0;
    std::uint32_t transportErrors = 0;
    std::uint32_t scrambled = 0;
    bool carriesPcr = false;
    std::uint32_t pcrCount = 0;
    std::optional<double> maxPcrIntervalMs; // with two PCRs or more, by arrival time
};

struct ProgramDetails {
    std::uint16_t programNumber = 0;
    std::uint16_t pmtPid = 0;
    bool pmtFound = false;
    std::uint16_t pcrPid = 0x1FFF;
    std::vector<ElementaryStream> streams;
};

enum class IndicatorState { Ok, Error, NotDeterminable };

struct HealthIndicator {
    std::string id;   // "1.1" .. "2.3b", as the measurement guideline numbers them
    std::string name; // "TS sync loss", ...
    IndicatorState state = IndicatorState::NotDeterminable;
    std::uint32_t count = 0;
    std::uint32_t firstPacket = 0; // with Error: the packet number where it first showed
};

struct PcrAccuracy {
    std::uint16_t pid = 0;
    std::uint32_t pcrCount = 0;     // in the segment fitted
    bool determinable = false;      // three PCRs or more without a discontinuity
    double offsetPpm = 0;           // PCR clock against the device's 25 MHz clock
    double maxDeviationUs = 0;      // largest distance from the fitted line
    double resolutionUs = 0;        // one stamp tick
    double offsetResolutionPpm = 0; // one tick over the fitted stretch
    double spanMs = 0;
};

struct StreamDetails {
    bool analysed = false; // false: no packet format, nothing below is filled
    std::uint32_t packetSize = 0;
    std::uint32_t packets = 0; // in sync
    double coveredMs = 0;      // the stretch of stream the sample covers
    double bitRate = 0;        // from the stamps, bit/s
    std::optional<std::uint16_t> transportStreamId;
    std::optional<std::uint16_t> networkPid;
    std::vector<PidDetails> pids; // ascending PID
    std::vector<ProgramDetails> programs;
    std::vector<ServiceEntry> services;
    std::vector<HealthIndicator> health;
    std::vector<PcrAccuracy> pcr;
};

std::string indicatorStateText(IndicatorState state); // "OK", "Error", "not determinable in this sample"

} // namespace tervane::ts
