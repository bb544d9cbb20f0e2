#include "calibration/ChannelPlan.h"

#include "common/AtomicFile.h"

// Plain byte strings, as the channel-table reader uses them. Every definition behind
// SI_IMPLEMENTATION is a template, so instantiating the members used here in this file
// as well is allowed and needed (SetValue and Save are not used by the reader).
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tervane::calibration {
namespace {

struct PlanRun {
    char band;            // 'E' or 'S'
    int firstNumber;      // number of the run's first channel name
    int lastNumber;
    std::int32_t baseKHz; // frequency of the channel named nameBase
    int nameBase;         // frequency = baseKHz + stepKHz x (number - nameBase)
    std::int32_t stepKHz;
};

constexpr PlanRun kRuns[] = {
    {'E', 1, 3, 50000, 1, 7000},   {'S', 1, 10, 107000, 1, 7000},   {'E', 5, 12, 177000, 5, 7000},
    {'S', 11, 20, 233000, 11, 7000}, {'S', 21, 41, 306000, 21, 8000}, {'E', 21, 67, 474000, 21, 8000},
};

// A hand-made INI file is a few kilobytes; a larger one is refused rather than cut.
constexpr std::size_t kMaxIniBytes = 16u * 1024u * 1024u;

constexpr std::int32_t kDefaultRfFrequency = 0x01F403E8; // 500 MHz, 0 kHz
constexpr std::int32_t kDefaultConstellation = 3;        // 64QAM
constexpr std::int32_t kDefaultSpectrum = 0;             // normal
constexpr std::int32_t kDefaultSymbolRate = 0x02001ADB;  // Auto, 6875 kS/s
constexpr std::int32_t kDefaultReserved = 0x00640000;
constexpr std::int32_t kGeneratorIfFrequencyKHz = 36125;
constexpr std::int32_t kDefaultRollOff = 1;              // 15 %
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

// Reads the whole file. A missing file is an empty one; anything else that cannot be read
// completely is an error, because writing over it would lose what it holds.
bool readWhole(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = path + " is not a regular file";
        return false;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > kMaxIniBytes) {
            ::close(fd);
            error = path + " is too large for a channel table";
            return false;
        }
    }
    ::close(fd);
    return true;
}

} // namespace

const std::array<PlannedChannel, kPlanChannelCount>& channelPlan() {
    static const std::array<PlannedChannel, kPlanChannelCount> plan = buildPlan();
    return plan;
}

PlanWriteResult applyChannelPlan(std::string_view existingText, std::string_view section, std::string& updatedText) {
    CSimpleIniA ini; // names compared without case, as the profile functions do
    ini.SetSpaces(false); // "key=value", as the profile functions write it
    if (!existingText.empty() && ini.LoadData(existingText.data(), existingText.size()) < 0)
        return {false, "the channel table cannot be read"};
    const std::string sectionName(section);
    int n = 1;
    for (const PlannedChannel& channel : channelPlan()) {
        const std::string key = "Ch" + std::to_string(n++);
        const std::string frequency = std::to_string(channel.frequencyKHz);
        if (ini.SetValue(sectionName.c_str(), (key + "_name").c_str(), channel.name.c_str()) < 0 ||
            ini.SetValue(sectionName.c_str(), (key + "_freq").c_str(), frequency.c_str()) < 0)
            return {false, "out of memory"};
    }
    std::string out;
    if (ini.Save(out) < 0) return {false, "out of memory"};
    updatedText = std::move(out);
    return {true, {}};
}

PlanWriteResult writeChannelPlan(const std::string& path, std::string_view section) {
    std::string existing;
    std::string error;
    if (!readWhole(path, existing, error)) return {false, error};
    std::string updated;
    PlanWriteResult applied = applyChannelPlan(existing, section, updated);
    if (!applied.ok) return applied;
    const common::WriteResult written = common::writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(updated.data()), updated.size()));
    if (!written.ok) return {false, written.error};
    return {true, {}};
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
            const std::int32_t pll = set.table.value(module, settings::Field::PllFrequency, memory);
            set.table.setMemory(module, memory, generatorDefaultMemory(pll));
            set.comments.setComment(module, memory, std::string(kDefaultChannelComment));
        }
    }
}

} // namespace tervane::calibration
