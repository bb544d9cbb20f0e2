#pragma once
// Program-wide state that the main window owns beside its controls: the settings sets and
// channel names (the settings store) and the two UDP ports read from the channel table.

#include "settings/SettingsStore.h"

#include <cstdint>

namespace tervane::app {

struct ProgramState {
    settings::SettingsStore store;
    std::uint16_t controllerPort = 56788; // portCOM
    std::uint16_t streamPort = 56789;     // portTS
};

} // namespace tervane::app
