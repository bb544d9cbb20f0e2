#pragma once
// tervanectl estimate: the symbol-rate estimate from a memory's settings and, with --sample, a saved sample's analysis.
// Changes no file.

#include "cli/Command.h"

namespace tervane::cli {

class EstimateCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
