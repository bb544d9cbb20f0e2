/*
 * Runs the analyze command: reads a saved sample file, analyses its bytes and reports the result
 * through the shared sample output.
 */
#include "cli/AnalyzeCommand.h"

#include "cli/CommandContext.h"
#include "cli/DetailsOutput.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "cli/SampleFile.h"
#include "cli/SampleOutput.h"

namespace tervane::cli {

int AnalyzeCommand::run(CommandContext& context) {
    const std::string& path = context.arguments().file;
    const SampleFile file = readSampleFile(path);
    // Any read failure is reported by failSampleFile, and no analysis runs.
    if (file.failure != SampleFile::Failure::None) return failSampleFile(context, path, file);
    const AnalysedSample sample = analyseSample(file.bytes());
    return reportSample(context, sample);
}

} // namespace tervane::cli
