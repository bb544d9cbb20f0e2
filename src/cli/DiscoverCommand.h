#pragma once
// tervanectl discover: Query to every address of a range from one local port, and the list of
// the controllers that answered, sorted by address.

#include "cli/Command.h"
#include "link/DiscoverySweep.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

namespace tervane::cli {

class DiscoverCommand : public Command {
public:
    int run(CommandContext& context) override;
};

struct DiscoverySummary {
    link::DiscoveryRange range;
    std::uint16_t port = 0;
    std::size_t asked = 0;
    std::size_t sendFailures = 0;
};

// The object for programs, through printJson: every text in it is valid UTF-8.
void printDiscoveryJson(std::ostream& out, const DiscoverySummary& summary,
                        const std::vector<link::DiscoveredDevice>& devices);

// The list for people: one line per answering address under a heading.
void printDiscoveredDevices(std::ostream& out, const std::vector<link::DiscoveredDevice>& devices);

} // namespace tervane::cli
