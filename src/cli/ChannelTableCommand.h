#pragma once
// tervanectl channel-table: writes the standard 99-channel plan into QAM_ch.ini, and with --reset-memories resets every
// memory of the working set to the factory defaults and saves QAMdata.dta.

#include "cli/Command.h"

namespace tervane::cli {

class ChannelTableCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
