/*
 * Runs a seeded random walk per module and lays it over read-back blocks. step() moves each
 * temperature and level offset by -1, 0 or +1 within fixed bounds and may begin a lock drop;
 * apply() writes the level and lock state into a block.
 */
#include "sim/Drift.h"

#include <algorithm>

namespace tervane::sim {

namespace {
constexpr int kFirstHalfStepType = 10; // level byte: whole dBuV in bits 0..6, half dB in bit 7
constexpr int kMinWholeDbuv = 105;
constexpr int kMaxWholeDbuv = 127;
constexpr std::uint8_t kHalfStepBit = 0x80;
constexpr int kLowestStatedCode = 31; // types up to 9 read lower codes as "Low"
constexpr int kHighestCode = 255;
} // namespace

Drift::Drift(std::uint64_t seed) : m_state(seed) {}

// Out-of-range module indices are clamped to the first or last module.
std::size_t Drift::index(int moduleIndex) {
    return static_cast<std::size_t>(std::clamp(moduleIndex, 0, kModuleCount - 1));
}

// splitmix64: a fixed sequence on every platform, unlike the standard distributions.
std::uint64_t Drift::next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Drift::uniform(int count) { return static_cast<int>(next() % static_cast<std::uint64_t>(count)); }

void Drift::step() {
    for (ModuleDrift& m : m_modules) {
        // Each module draws in a fixed order (temperature, level, then lock), so the readings
        // depend only on the seed and the number of steps.
        m.temperatureC = std::clamp(m.temperatureC + uniform(3) - 1, kDriftMinTemperatureC, kDriftMaxTemperatureC);
        m.levelHalfSteps =
            std::clamp(m.levelHalfSteps + uniform(3) - 1, -kDriftMaxLevelHalfSteps, kDriftMaxLevelHalfSteps);
        if (m.unlockedReads > 0) {
            --m.unlockedReads;
        } else if (uniform(kDriftLockDropOneIn) == 0) {
            // A drop lasts 1 to kDriftLongestDropReads readings and counts once in the down
            // counter, which wraps after 255.
            m.unlockedReads = 1 + uniform(kDriftLongestDropReads);
            ++m.downCounter;
        }
    }
}

void Drift::apply(int moduleIndex, int typeIndex, ModuleBlock& b) const {
    const ModuleDrift& m = m_modules[index(moduleIndex)];
    std::uint8_t& level = b[block::kMeasuredRfLevel];
    if (typeIndex >= kFirstHalfStepType) {
        // Example: byte 0xF0 is 112 dBuV plus a half, 225 half steps; an offset of -3 gives 222,
        // written as 111 with the half bit clear.
        const int halfSteps = (level & 0x7F) * 2 + ((level & kHalfStepBit) ? 1 : 0) + m.levelHalfSteps;
        const int whole = std::clamp(halfSteps / 2, kMinWholeDbuv, kMaxWholeDbuv);
        level = static_cast<std::uint8_t>(whole | ((halfSteps % 2) ? kHalfStepBit : 0));
    } else {
        level = static_cast<std::uint8_t>(std::clamp(level + m.levelHalfSteps, kLowestStatedCode, kHighestCode));
    }
    if (m.unlockedReads > 0) {
        b[block::kQamLockIndicator] = 0;
        b[block::kQamLock] = 0;
        b[block::kQamDownCounter] = m.downCounter;
    }
}

} // namespace tervane::sim
