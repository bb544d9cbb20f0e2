#include "cli/AnalyzeCommand.h"

#include "cli/CommandContext.h"
#include "cli/DetailsOutput.h"
#include "cli/ExitStatus.h"
<<<<<<< HEAD
#include "cli/JsonOutput.h"
=======
#include "cli/SampleFile.h"
>>>>>>> main
#include "cli/SampleOutput.h"

namespace tervane::cli {

int AnalyzeCommand::run(CommandContext& context) {
    const std::string& path = context.arguments().file;
<<<<<<< HEAD
    std::string error;
    const auto bytes = readWholeFile(path, error);
    if (!bytes) return context.fail(kExitLocalFailure, "cannot read " + path + ": " + error + "; give the path of a saved sample");
    if (bytes->size() > kSampleStreamSize)
        return context.fail(kExitUsageError, path + " is larger than a sample can be (10,000,000 bytes); give a file saved by sample --save");
    const AnalysedSample sample = analyseSample(*bytes);
    if (context.options().json) printJson(context.out(), sampleJson(sample));
    else printSample(context.out(), sample);
    return kExitSuccess;
=======
    const SampleFile file = readSampleFile(path);
    if (file.failure != SampleFile::Failure::None) return failSampleFile(context, path, file);
    const AnalysedSample sample = analyseSample(file.bytes());
    return reportSample(context, sample);
>>>>>>> main
}

} // namespace tervane::cli
