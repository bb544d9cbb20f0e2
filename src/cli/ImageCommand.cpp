/*
 * Builds a configuration image offline for the selected module and memory. The mode word picks
 * Read, Program or ProgramAndStore, and buildImage works on a copy of the working set. The image
 * goes raw to --out, as hex to stdout, or into a JSON object.
 */
#include "cli/ImageCommand.h"

#include "cli/CommandContext.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "cli/HexDump.h"
#include "cli/ImageRequest.h"
#include "common/AtomicFile.h"

#include <nlohmann/json.hpp>

namespace tervane::cli {

namespace {
// Any word other than "program" or "store" gives a read image.
ImageMode modeOf(const std::string& text) {
    if (text == "program") return ImageMode::Program;
    if (text == "store") return ImageMode::ProgramAndStore;
    return ImageMode::Read;
}
} // namespace

int ImageCommand::run(CommandContext& context) {
    const ImageRequest request = imageRequestFrom(context, modeOf(context.arguments().mode));
    const BuiltImage built = buildImage(request, context.store().working());
    const auto& image = built.result.image;
    // Read from built.working, the copy with the writer's store-backs, so the JSON frequencies are
    // those left after building.
    const settings::SettingsMemory stored = built.working.table.memory(request.module, request.memory);

    if (context.arguments().outFile) {
        const common::WriteResult written = common::writeFileAtomically(*context.arguments().outFile, image);
        // A failed write ends the command with the local-failure status, before anything is
        // printed.
        if (!written.ok)
            return context.fail(kExitLocalFailure, "cannot write " + *context.arguments().outFile + ": " +
                                                       written.error + "; choose another --out file");
        context.noteFileChanged(*context.arguments().outFile);
    }
    if (context.options().json) {
        nlohmann::ordered_json j;
        j["module"] = request.module;
        j["memory"] = request.memory;
        j["image_hex"] = toHexLine(image);
        j["RfFrequency"] = stored[settings::Field::RfFrequency];
        j["PllFrequency"] = stored[settings::Field::PllFrequency];
        printJson(context.out(), j);
    } else if (!context.arguments().outFile) {
        context.out() << toHexLine(image) << '\n';
    }
    return kExitSuccess;
}

} // namespace tervane::cli
