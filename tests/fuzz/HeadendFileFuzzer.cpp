// The headend YAML file as apply reads it: any text is either refused with a message that
// names the file, or gives devices whose every module assignment set itself would take.
#include "FuzzSupport.h"
#include "cli/FieldAssignment.h"
#include "cli/HeadendFile.h"

#include <set>
#include <string>

using namespace tervane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const settings::ChannelTable channels = [] {
        settings::ChannelTable t;
        t.names[0][1] = "  S21";
        t.frequencies[0][1] = settings::packChannelFrequencyKHz(306250);
        t.names[1][7] = "Kan\xE4l 7";
        t.frequencies[1][7] = settings::packChannelFrequencyKHz(474000);
        return t;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const cli::HeadendParse parsed = cli::parseHeadend(text, "headend.yaml", channels);
    if (!parsed.headend) {
        FUZZ_CHECK(parsed.error.rfind("headend.yaml:", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(parsed.error.empty());
    FUZZ_CHECK(!parsed.headend->devices.empty());
    std::set<std::string> names;
    for (const cli::HeadendDevice& d : parsed.headend->devices) {
        FUZZ_CHECK(!d.name.empty() && !d.address.empty());
        FUZZ_CHECK(names.insert(d.name).second);
        std::set<int> modules;
        for (const cli::HeadendModule& m : d.modules) {
            FUZZ_CHECK(m.module >= 1 && m.module <= settings::kModuleCount);
            FUZZ_CHECK(modules.insert(m.module).second);
            // What the file accepted, set takes as it stands (no type row: the file does not know it).
            cli::MemoryEdit edit;
            edit.memory[settings::Field::IfFrequency] = settings::kDefaultIfFrequencyKHz;
            FUZZ_CHECK(!cli::applyAssignments(m.assignments, -1, edit));
        }
    }
    return 0;
}
