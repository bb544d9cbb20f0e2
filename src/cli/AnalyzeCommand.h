#pragma once
// tervanectl analyze FILE: analyses a saved raw sample (concatenated 1460-byte datagrams, as received).

#include "cli/Command.h"

namespace tervane::cli {

class AnalyzeCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
