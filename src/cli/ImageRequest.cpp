/*
 * Fills an ImageRequest from the command's arguments, turns a request into the image writer's
 * inputs, and builds the image on a copy of the working set. The copy's selected memory is set
 * first, because imageInputsFor reads the request's memory from it.
 */
#include "cli/ImageRequest.h"

#include "cli/CommandContext.h"
#include "common/OleDateTime.h"
#include "config/ParameterArithmetic.h"

namespace tervane::cli {

namespace {
constexpr std::int32_t kRfLevelPositionMin = 40; // the RF level control's range
constexpr std::int32_t kRfLevelPositionMax = 255;
constexpr const char* kRfBoxSuffix = " MHz";
} // namespace

ImageRequest imageRequestFrom(const CommandContext& context, ImageMode mode) {
    const CommandArguments& a = context.arguments();
    ImageRequest r;
    r.module = context.module();
    r.memory = context.memory();
    r.typeRow = context.typeRow();
    r.mode = mode;
    r.rfOutputOff = a.rfOff;
    // PCR is on only when --pcr is given as "on"; an absent or other value leaves it off.
    r.pcrOn = a.pcr && *a.pcr == "on";
    r.pcrVariant = a.pcrVariant;
    r.useChannelTable = context.loaded().items.useChannelTable;
    r.buildTime = common::currentOleDateTime();
    return r;
}

config::ImageInputs imageInputsFor(const ImageRequest& request, const settings::SettingsSet& working) {
    config::ImageInputs in;
    in.module = request.module;
    in.working = &working;
    in.programmingMode = request.mode != ImageMode::Read;
    in.storeRequested = request.mode == ImageMode::ProgramAndStore;
    in.rfOutputOff = request.rfOutputOff;
    const settings::SettingsMemory m = working.table.memory(request.module, request.memory);
    // The level is clamped into the control's range: 30 becomes 40 and 300 becomes 255.
    in.rfLevelPosition =
        config::clampValue(m[settings::Field::RfLevel], kRfLevelPositionMin, kRfLevelPositionMax).value;
    in.typeIndex = request.typeRow;
    in.pcrVariant = request.pcrVariant;
    in.pcrSwitchedOnMenu = request.pcrOn;
    in.pcrSwitchedOnButton = request.pcrOn;
    in.useChannelTable = request.useChannelTable;
    // Show memory leaves the formatted frequency in the box; the writer reads it back from there.
    in.rfFrequencyText = " " + config::formatRfFrequency(m[settings::Field::RfFrequency]) + kRfBoxSuffix;
    in.calibrationPending = false;
    in.buildTime = request.buildTime;
    return in;
}

BuiltImage buildImage(const ImageRequest& request, const settings::SettingsSet& working) {
    // The working set is copied here, so the writer's store-backs never reach the caller's set.
    BuiltImage built{{}, working};
    built.working.selectedMemory[static_cast<std::size_t>(request.module - 1)] = request.memory;
    const config::ImageInputs inputs = imageInputsFor(request, built.working);
    built.result = config::BuildConfigurationImage(inputs);
    // Store-backs are applied to the copy and returned with it, for callers that report what the
    // writer kept.
    built.result.applyTo(built.working);
    return built;
}

} // namespace tervane::cli
