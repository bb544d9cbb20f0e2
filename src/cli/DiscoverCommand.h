#pragma once
// tervanectl discover: Query to every address of a range from one local port, and the list of
// the controllers that answered, sorted by address.

#include "cli/Command.h"
#include "link/DiscoverySweep.h"

#include <ostream>
#include <vector>

namespace tervane::cli {

class DiscoverCommand : public Command {
public:
    int run(CommandContext& context) override;
};

// The list for people: one line per answering address under a heading.
void printDiscoveredDevices(std::ostream& out, const std::vector<link::DiscoveredDevice>& devices);

} // namespace tervane::cli
