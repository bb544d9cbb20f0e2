// The channel-table generator on any QAM_ch.ini: it either refuses, or writes a file that a
// second write leaves alone and in which the loader finds the whole plan.
#include "FuzzSupport.h"
#include "calibration/ChannelPlan.h"
#include "settings/ChannelTable.h"

#include <string>
#include <string_view>

using namespace tervane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string section = settings::channelSectionName(2);
    std::string once;
    if (!calibration::applyChannelPlan(text, section, once).ok) return 0;
    FUZZ_CHECK(once.size() >= text.size());
    std::string twice;
    FUZZ_CHECK(calibration::applyChannelPlan(once, section, twice).ok);
    FUZZ_CHECK(twice == once);
    // The loader stops at a NUL byte; before one, the plan must be what it reads.
    if (once.find('\0') != std::string::npos) return 0;
    const settings::ChannelTable read = settings::parseChannelTable(once);
    const auto& plan = calibration::channelPlan();
    for (int n = 1; n <= calibration::kPlanChannelCount; ++n) {
        FUZZ_CHECK(read.frequencies[1][n] == settings::packChannelFrequencyKHz(plan[n - 1].frequencyKHz));
        FUZZ_CHECK(read.names[1][n] == settings::channelNameFrom(plan[n - 1].name));
    }
    return 0;
}
