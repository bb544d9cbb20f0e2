#pragma once
// tervanectl input: the two-step input selection.

#include "cli/Command.h"

namespace tervane::cli {

class InputCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
