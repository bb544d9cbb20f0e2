#pragma once
// tervanectl query: identifies the device from its status reply.

#include "cli/Command.h"

namespace tervane::cli {

class QueryCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
