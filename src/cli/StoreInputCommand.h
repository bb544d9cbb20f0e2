#pragma once
// tervanectl store-input: makes the input selection permanent in the device.

#include "cli/Command.h"

namespace tervane::cli {

class StoreInputCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
