#include "cli/AnalyzeCommand.h"

#include "cli/CommandContext.h"
#include "cli/ExitStatus.h"
#include "cli/SampleFile.h"
#include "cli/SampleOutput.h"

namespace tervane::cli {

int AnalyzeCommand::run(CommandContext& context) {
    const std::string& path = context.arguments().file;
    const SampleFile file = readSampleFile(path);
    if (file.failure != SampleFile::Failure::None) return failSampleFile(context, path, file);
    const AnalysedSample sample = analyseSample(file.bytes());
    if (context.options().json) context.out() << sampleJson(sample).dump() << '\n';
    else printSample(context.out(), sample);
    return kExitSuccess;
}

} // namespace tervane::cli
