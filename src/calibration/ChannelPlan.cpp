/*
 * Builds the fixed 99-channel cable plan from six runs of consecutive channel numbers and keeps it
 * in a function-local static. It also produces the generator's factory settings memory.
 * resetAllMemories writes those defaults into every memory of every module of a settings set,
 * carrying over each memory's own PllFrequency value and resetting its comment.
 */
#include "calibration/ChannelPlan.h"

#include <string>

namespace tervane::calibration {
namespace {

// One run of consecutively numbered channels in one band; e.g. {'S', 21, 41, 306000, 21, 8000}
// gives S21 = 306000 kHz up to S41 = 306000 + 8000 x 20 = 466000 kHz.
struct PlanRun {
    char band;       // 'E' or 'S'
    int firstNumber; // number of the run's first channel name
    int lastNumber;
    std::int32_t baseKHz; // frequency of the channel named nameBase
    int nameBase;         // frequency = baseKHz + stepKHz x (number - nameBase)
    std::int32_t stepKHz;
};

// Run order is plan order: the runs hold 3 + 10 + 8 + 10 + 21 + 47 = 99 channels, matching
// kPlanChannelCount, so E67 = 474000 + 8000 x 46 = 842000 kHz lands at index 98.
constexpr PlanRun kRuns[] = {
    {'E', 1, 3, 50000, 1, 7000},     {'S', 1, 10, 107000, 1, 7000},   {'E', 5, 12, 177000, 5, 7000},
    {'S', 11, 20, 233000, 11, 7000}, {'S', 21, 41, 306000, 21, 8000}, {'E', 21, 67, 474000, 21, 8000},
};

constexpr std::int32_t kDefaultRfFrequency = 0x01F403E8; // 500 MHz, 0 kHz
constexpr std::int32_t kDefaultConstellation = 3;        // 64QAM
constexpr std::int32_t kDefaultSpectrum = 0;             // normal
constexpr std::int32_t kDefaultSymbolRate = 0x02001ADB;  // Auto, 6875 kS/s
constexpr std::int32_t kDefaultReserved = 0x00640000;
constexpr std::int32_t kGeneratorIfFrequencyKHz = 36125;
constexpr std::int32_t kDefaultRollOff = 1; // 15 %
constexpr std::int32_t kDefaultFecAndTsFlags = 0;
constexpr std::int32_t kDefaultInterleaving = 5;
constexpr std::int32_t kDefaultDeburstFifo = 11;
constexpr std::int32_t kDefaultNcoFrequencyHz = 5175000;
constexpr std::int32_t kDefaultRfLevel = 130;

std::array<PlannedChannel, kPlanChannelCount> buildPlan() {
    std::array<PlannedChannel, kPlanChannelCount> plan{};
    std::size_t i = 0;
    for (const PlanRun& run : kRuns)
        for (int k = run.firstNumber; k <= run.lastNumber && i < plan.size(); ++k)
            plan[i++] = {std::string(1, run.band) + std::to_string(k), run.baseKHz + run.stepKHz * (k - run.nameBase)};
    return plan;
}

} // namespace

const std::array<PlannedChannel, kPlanChannelCount>& channelPlan() {
    // Built once on the first call (thread-safe static initialisation) and shared by reference
    // afterwards.
    static const std::array<PlannedChannel, kPlanChannelCount> plan = buildPlan();
    return plan;
}

settings::SettingsMemory generatorDefaultMemory(std::int32_t keepPllFrequency) {
    using settings::Field;
    settings::SettingsMemory m;
    m[Field::RfFrequency] = kDefaultRfFrequency;
    m[Field::Constellation] = kDefaultConstellation;
    m[Field::Spectrum] = kDefaultSpectrum;
    m[Field::SymbolRate] = kDefaultSymbolRate;
    m[Field::Reserved] = kDefaultReserved;
    m[Field::IfFrequency] = kGeneratorIfFrequencyKHz;
    m[Field::RollOff] = kDefaultRollOff;
    m[Field::FecAndTsFlags] = kDefaultFecAndTsFlags;
    m[Field::Interleaving] = kDefaultInterleaving;
    m[Field::DeburstFifo] = kDefaultDeburstFifo;
    m[Field::NcoFrequency] = kDefaultNcoFrequencyHz;
    m[Field::RfLevel] = kDefaultRfLevel;
    m[Field::PllFrequency] = keepPllFrequency;
    return m;
}

void resetAllMemories(settings::SettingsSet& set) {
    for (int module = 1; module <= settings::kModuleCount; ++module) {
        for (int memory = 0; memory < settings::kMemoryCount; ++memory) {
            // Read before setMemory replaces the memory, so each memory's own PLL value survives
            // the reset.
            const std::int32_t pll = set.table.value(module, settings::Field::PllFrequency, memory);
            set.table.setMemory(module, memory, generatorDefaultMemory(pll));
            set.comments.setComment(module, memory, std::string(kDefaultChannelComment));
        }
    }
}

} // namespace tervane::calibration
