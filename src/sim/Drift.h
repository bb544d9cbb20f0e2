#pragma once
// A device that lives a little: with --drift each module's temperature and measured RF level
// wander and its QAM lock drops now and then. The walk is driven by a seeded generator and
// advances once per Read Data answer, so one seed and one request sequence give the same
// readings on every machine. Not thread-safe; DeviceModel serialises every call.

#include "sim/DeviceBlocks.h"
#include "sim/SimProtocol.h"

#include <array>
#include <cstdint>

namespace tervane::sim {

inline constexpr int kDriftStartTemperatureC = 40;
inline constexpr int kDriftMinTemperatureC = 30;
inline constexpr int kDriftMaxTemperatureC = 75;
inline constexpr int kDriftMaxLevelHalfSteps = 6; // the level wanders +-3 dB around its setting
inline constexpr int kDriftLockDropOneIn = 16;    // chance per reading that an unlock begins
inline constexpr int kDriftLongestDropReads = 3;

class Drift {
public:
    explicit Drift(std::uint64_t seed);

    // One step of every module's walk.
    void step();

    int temperatureC(int moduleIndex) const { return m_modules[index(moduleIndex)].temperatureC; }
    int levelHalfSteps(int moduleIndex) const { return m_modules[index(moduleIndex)].levelHalfSteps; }
    bool unlocked(int moduleIndex) const { return m_modules[index(moduleIndex)].unlockedReads > 0; }

    // Lays the module's level offset and lock state over a read-back block of this type.
    void apply(int moduleIndex, int typeIndex, ModuleBlock& block) const;

private:
    struct ModuleDrift {
        int temperatureC = kDriftStartTemperatureC;
        int levelHalfSteps = 0;
        int unlockedReads = 0;
        std::uint8_t downCounter = 0;
    };
    static std::size_t index(int moduleIndex);
    std::uint64_t next();
    int uniform(int count); // 0..count-1

    std::uint64_t m_state;
    std::array<ModuleDrift, kModuleCount> m_modules{};
};

} // namespace tervane::sim
