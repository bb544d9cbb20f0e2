#pragma once
// tervanectl ts-off: stops the device sending its transport stream.

#include "cli/Command.h"

namespace tervane::cli {

class TsOffCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
