#pragma once
// set's FIELD=VALUE arguments applied to one memory with the editors' rules. Values the
// editors would clamp or substitute are stored as the editors store them, with a note;
// values no editor could hold (an unknown field, a list position that does not exist, a
// number without any digit) are refused.

#include "settings/SettingsSet.h"

#include <optional>
#include <string>
#include <vector>

namespace tervane::cli {

struct MemoryEdit {
    settings::SettingsMemory memory;
    std::string comment1252;        // Windows-1252, at most 100 bytes
    std::vector<std::string> notes; // what was clamped or substituted, for the operator
    bool rfFrequencyNamed = false;
};

// Applies the assignments in order. typeRow limits the RF level on the dBuV types.
// Returns the reason when one assignment is refused; the edit is then incomplete.
std::optional<std::string> applyAssignments(const std::vector<std::string>& assignments, int typeRow, MemoryEdit& edit);

} // namespace tervane::cli
