#pragma once
// tervanectl exporter: an HTTP server whose /metrics gives the last readings of every
// configured device and module in the Prometheus text format. Each device is polled in the
// background by its own DevicePoller; a scrape never waits for a device.

#include "cli/Command.h"

namespace tervane::cli {

class ExporterCommand : public Command {
public:
    int run(CommandContext& context) override;
};

} // namespace tervane::cli
