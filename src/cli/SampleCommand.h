#pragma once
// tervanectl sample: asks the device for its input stream, takes about one second of it on the stream port and analyses
// it.

#include "cli/Command.h"

namespace tervane::cli {

class SampleCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
