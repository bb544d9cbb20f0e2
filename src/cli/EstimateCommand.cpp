/*
 * Computes the symbol-rate estimate for the chosen module and memory. It reads that memory's
 * fields from the working settings and either analyses a saved sample file or uses an empty report
 * table. It then maps the constellation and symbol rate onto list positions, derives the NCO
 * frequency and the inserter flag, and passes everything to ts::estimateSymbolRate. Text output
 * prints the report lines unchanged; JSON output also parses the SR1 and SR1-SR2 lines back into
 * numbers for sr1 and sr2 and adds a case number.
 */
#include "cli/EstimateCommand.h"

#include "cli/CommandContext.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "cli/SampleFile.h"
#include "cli/SampleOutput.h"
#include "config/ParameterArithmetic.h"
#include "ts/SymbolRateEstimate.h"

#include <optional>

namespace tervane::cli {

namespace {
using settings::Field;

constexpr std::string_view kSr1Prefix = " SR1 (input) \t";
constexpr std::string_view kDifferencePrefix = " SR1-SR2 \t";
constexpr std::string_view kAnalysisName = "SYN";
constexpr int kConstellationItems = 6;
constexpr std::int32_t kPresetA = 6875;
constexpr std::int32_t kPresetB = 6900;
enum SymbolRateItem { kItemAuto = 0, kItemPresetA = 1, kItemPresetB = 2, kItemUser = 3 };

// The symbol-rate list position show memory selects for a stored rate.
int symbolRateItem(std::int32_t symbolRate) {
    // The automatic check runs on the raw stored value before any masking.
    if (config::isAutomaticSymbolRate(symbolRate)) return kItemAuto;
    // Bits outside kSymbolRateMask are dropped before the preset comparison, and any rate other
    // than the two presets selects the user item.
    const std::int32_t rate = symbolRate & config::kSymbolRateMask;
    if (rate == kPresetA) return kItemPresetA;
    if (rate == kPresetB) return kItemPresetB;
    return kItemUser;
}

// The first line with the prefix decides: if its remainder is not a number the result is nullopt,
// with no further search. std::stoll skips leading spaces and stops at the first non-digit, so
// "6875 kBd" gives 6875.
std::optional<std::int64_t> numberAfter(const std::vector<std::string>& lines, std::string_view prefix) {
    for (const std::string& line : lines) {
        if (line.rfind(prefix, 0) != 0) continue;
        try {
            return std::stoll(line.substr(prefix.size()));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}
} // namespace

int EstimateCommand::run(CommandContext& context) {
    const int module = context.module();
    const int memory = context.memory();
    const settings::SettingsMemory fields = context.store().working().table.memory(module, memory);

    AnalysedSample sample;
    if (context.arguments().sampleFile) {
        const std::string& path = *context.arguments().sampleFile;
        const SampleFile file = readSampleFile(path);
        if (file.failure != SampleFile::Failure::None) return failSampleFile(context, path, file);
        sample = analyseSample(file.bytes());
    } else {
        // Without --sample an empty table is created, so *sample.table below is never dereferenced
        // as null.
        sample.table = std::make_unique<ts::ReportTable>();
    }

    ts::EstimateInput input;
    const std::int32_t constellation = fields[Field::Constellation];
    // A stored constellation outside 0 to 5 becomes -1 rather than an index past the list.
    input.constellationItem = (constellation >= 0 && constellation < kConstellationItems) ? constellation : -1;
    input.symbolRateItem = symbolRateItem(fields[Field::SymbolRate]);
    input.memory = fields;
    input.ncoFrequencyHz = ts::ncoFrequencyForEstimate(context.typeRow(), context.arguments().pcrVariant,
                                                       fields[Field::NcoFrequency], fields[Field::PllFrequency]);
    input.inserterOn = (fields[Field::FecAndTsFlags] & settings::kInserterOnFlag) != 0;
    const std::vector<std::string> lines = ts::estimateSymbolRate(input, *sample.table);

    if (context.options().json) {
        // The sample counts as analysed when the sync record's name is "SYN".
        const bool analysis = (*sample.table)[ts::kSyncRecord].name == kAnalysisName;
        const auto sr1 = numberAfter(lines, kSr1Prefix);
        const auto difference = numberAfter(lines, kDifferencePrefix);
        nlohmann::ordered_json j;
        j["module"] = module;
        j["memory"] = memory;
        // Bit 0 marks an analysed sample and bit 1 an inserter that is on, so both together give
        // case 3.
        j["case"] = (analysis ? 1 : 0) + (input.inserterOn ? 2 : 0);
        j["sr1"] = sr1 ? nlohmann::ordered_json(*sr1) : nlohmann::ordered_json(nullptr);
        // sr2 is recovered as sr1 minus the printed difference: with 6900 and 25 it is 6875. It is
        // null unless both lines were found.
        j["sr2"] = (sr1 && difference) ? nlohmann::ordered_json(*sr1 - *difference) : nlohmann::ordered_json(nullptr);
        j["report"] = lines;
        printJson(context.out(), j);
    } else {
        for (const std::string& line : lines) context.out() << line << '\n';
    }
    return kExitSuccess;
}

} // namespace tervane::cli
