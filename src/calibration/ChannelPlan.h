#pragma once
// The standard cable-television plan of 99 channels that the service generator writes into
// "QAM_ch.ini", and the factory defaults it resets every settings memory to afterwards.

#include "settings/SettingsSet.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tervane::calibration {

inline constexpr int kPlanChannelCount = 99;
// The window's generator writes here; the loader reads "Channel Table_1 (kHz)" .. "_4".
inline constexpr std::string_view kGeneratedSectionName = "Channel Table1 (kHz)";

struct PlannedChannel {
    std::string name;          // "E1", "S10", "E67"
    std::int32_t frequencyKHz; // 50000 .. 842000
};

// Channels 1..99 at indices 0..98: E1-E3, S1-S10, E5-E12, S11-S20, S21-S41, E21-E67.
const std::array<PlannedChannel, kPlanChannelCount>& channelPlan();

struct [[nodiscard]] PlanWriteResult {
    bool ok = false;
    std::string error; // for the user; empty on success
};

// The INI text with the plan set under section: the values of the plan's keys
// ("Ch<n>_name", "Ch<n>_freq", names compared without case) are replaced where they stand;
// keys the section lacks are added after its last key line, in plan order, with the file's
// line end; a missing section is added at the end. Every other byte stays as it was. Fails,
// producing nothing, on text larger than the loader reads (4 MiB) or with a section header
// that has no closing "]" (the error names the line).
PlanWriteResult applyChannelPlan(std::string_view existingText, std::string_view section, std::string& updatedText);

// Reads the file at path (a missing file starts empty; a FIFO or other non-regular file is
// refused without blocking), applies the plan and replaces the file atomically. On any
// failure the file stays exactly as it was.
PlanWriteResult writeChannelPlan(const std::string& path, std::string_view section);

// "  Write your Channel Identifier here !" (two leading blanks, 38 characters).
inline constexpr std::string_view kDefaultChannelComment = "  Write your Channel Identifier here !";

// The generator's factory memory: fields 0..11 as below, PllFrequency taken from keepPll.
// Its IF default (36125 kHz) differs from the editors' 36150 on purpose.
settings::SettingsMemory generatorDefaultMemory(std::int32_t keepPllFrequency);

// Every memory 0..99 of every module 1..4 of the set: fields 0..11 to the defaults, the
// comment to kDefaultChannelComment; PllFrequency and the selected memories stay.
void resetAllMemories(settings::SettingsSet& set);

} // namespace tervane::calibration
