#pragma once
// tervanectl plan: which constellation and symbol rate carry a stream (typed, or from a saved
// sample) with the wanted headroom; with --apply the chosen row goes into a memory as set
// would write it.

#include "cli/Command.h"
#include "ts/ChannelPlanner.h"

#include <string>
#include <vector>

namespace tervane::cli {

class PlanCommand : public Command {
public:
    int run(CommandContext& context) override;
};

// The set assignments that write a plan row: the NCO goes to pll= on the clock-synthesizer
// models, whose inserter clock is the PLL.
std::vector<std::string> planRowAssignments(const ts::PlanRow& row, bool clockSynthesizer);

} // namespace tervane::cli
