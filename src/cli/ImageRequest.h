#pragma once
// The configuration image for memory N, built with the inputs the window would show after
// selecting that memory: the RF level control at the memory's level, the RF frequency box
// holding the memory's frequency as show memory writes it, no calibration pending.
// Works on a copy of the working set, so nothing the writer stores back reaches a file.

#include "config/ConfigurationImage.h"
#include "settings/SettingsSet.h"

#include <string>

namespace tervane::cli {

class CommandContext;

enum class ImageMode { Read, Program, ProgramAndStore };

struct ImageRequest {
    int module = 1;
    int memory = 1;
    int typeRow = -1;
    ImageMode mode = ImageMode::Read;
    bool rfOutputOff = false;
    bool pcrOn = false;
    bool pcrVariant = false;
    bool useChannelTable = false;
    double buildTime = 0;
};

// The request from the command's arguments (mode from --mode, --store or programming).
ImageRequest imageRequestFrom(const CommandContext& context, ImageMode mode);

// The writer's inputs; working must be the copy whose selected memory is request.memory.
config::ImageInputs imageInputsFor(const ImageRequest& request, const settings::SettingsSet& working);

struct BuiltImage {
    config::ImageResult result;
    settings::SettingsSet working; // the copy with the writer's store-backs applied
};
BuiltImage buildImage(const ImageRequest& request, const settings::SettingsSet& working);

} // namespace tervane::cli
