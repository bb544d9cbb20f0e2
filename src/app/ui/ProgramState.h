#pragma once
// Program-wide state that the main window owns beside its controls: the settings sets,
// channel names and ports of the store and channel table.

#include "settings/SettingsSet.h"

#include <array>
#include <cstdint>
#include <string>

namespace tervane::app {

struct ProgramState {
    settings::SettingsSet working;
    settings::SettingsSet userFrequencies;
    settings::SettingsSet channelTable;
    std::array<std::array<std::string, settings::kMemoryCount>, settings::kModuleCount> channelNames{};
    std::uint16_t controllerPort = 56788; // portCOM
    std::uint16_t streamPort = 56789;     // portTS
};

} // namespace tervane::app
