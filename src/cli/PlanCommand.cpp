/*
 * Plans a QAM channel for a transport stream and can write one planned row into a memory. The
 * stream comes from an analysed sample file or from --rate, and ts::planChannel turns it into
 * rows. With --apply, the chosen row becomes set-style assignments through planRowAssignments and
 * is saved by editAndSaveMemory. The plan is then printed as a table or as JSON, followed by the
 * saved edit when a row was applied. Each argument or plan failure returns before anything is
 * saved.
 */
#include "cli/PlanCommand.h"

#include "cli/CommandContext.h"
#include "cli/ExitStatus.h"
#include "cli/JsonOutput.h"
#include "cli/SampleFile.h"
#include "cli/SampleOutput.h"
#include "cli/SetCommand.h"
#include "config/ConfigurationImage.h"
#include "device/DeviceCatalogue.h"

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>

namespace tervane::cli {

namespace {

// One decimal, as in the table: 87.26 gives "87.3".
std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// An automatic row shows its rate in parentheses, e.g. "Auto (6900)".
std::string rateText(const ts::PlanRow& row) {
    return row.automatic ? "Auto (" + std::to_string(row.symbolRateKSps) + ")" : std::to_string(row.symbolRateKSps);
}

nlohmann::ordered_json rowJson(const ts::PlanRow& row) {
    nlohmann::ordered_json j;
    j["constellation"] = ts::constellationName(row.constellation);
    j["bits_per_symbol"] = row.bitsPerSymbol;
    j["symbol_rate_ksps"] = row.symbolRateKSps;
    j["auto"] = row.automatic;
    j["origin"] = ts::originText(row.origin);
    j["useful_bit_rate"] = row.usefulBitRate;
    // The same one-decimal rounding as the table, kept as a number: 87.26 becomes 87.3.
    j["utilisation_percent"] = std::round(row.utilisationPercent * 10.0) / 10.0;
    j["verdict"] = ts::verdictText(row.verdict);
    j["nco_hz"] = row.ncoFrequencyHz;
    j["inserter"] = row.inserterOn;
    j["remover_required"] = row.removerRequired;
    j["symbol_rate_word"] = row.symbolRateWord;
    return j;
}

void printPlan(std::ostream& out, const ts::PlannerInput& in, const ts::Plan& plan) {
    out << "Stream " << in.bitRate << " bit/s of " << in.packetSize << "-byte packets";
    if (in.nullSharePercent > 0) out << ", " << in.nullSharePercent << " % null packets";
    out << ", headroom " << in.headroomPercent << " %\n";
    out << std::left << std::setw(4) << " #" << std::setw(8) << "QAM" << std::setw(13) << "kS/s" << std::right
        << std::setw(12) << "Useful b/s" << std::setw(8) << "Use %"
        << "  " << std::left << std::setw(24) << "Verdict" << std::right << std::setw(9) << "NCO Hz"
        << "  " << std::left << std::setw(9) << "Remover"
        << "Word\n";
    int n = 0;
    for (const ts::PlanRow& row : plan.rows) {
        std::ostringstream word;
        // At least six uppercase hex digits, zero-padded: a word of 6900 prints as 0x001AF4.
        word << "0x" << std::uppercase << std::hex << std::setw(6) << std::setfill('0') << row.symbolRateWord;
        out << std::right << std::setw(3) << ++n << ' ' << std::left << std::setw(8)
            << ts::constellationName(row.constellation) << std::setw(13) << rateText(row) << std::right << std::setw(12)
            << row.usefulBitRate << std::setw(8) << oneDecimal(row.utilisationPercent) << "  " << std::left
            << std::setw(24) << ts::verdictText(row.verdict) << std::right << std::setw(9)
            << (row.inserterOn ? std::to_string(row.ncoFrequencyHz) : std::string("-")) << "  " << std::left
            << std::setw(9) << (row.removerRequired ? "must be on" : "-") << word.str() << '\n';
    }
    out << plan.reason << '\n';
}

} // namespace

// An automatic row sets only constellation, symbolrate=auto and inserter=off, with no frequency
// and no remover. A fixed row at 6900 kS/s with NCO 6900000 on a non-synthesizer model gives
// symbolrate=6900, nco=6900000, inserter=on, and remover as the row requires.
std::vector<std::string> planRowAssignments(const ts::PlanRow& row, bool clockSynthesizer) {
    std::vector<std::string> a{"constellation=" + std::to_string(row.constellation)};
    if (row.automatic) {
        a.push_back("symbolrate=auto");
        a.push_back("inserter=off");
        return a;
    }
    a.push_back("symbolrate=" + std::to_string(row.symbolRateKSps));
    a.push_back((clockSynthesizer ? "pll=" : "nco=") + std::to_string(row.ncoFrequencyHz));
    a.push_back("inserter=on");
    a.push_back(row.removerRequired ? "remover=on" : "remover=off");
    return a;
}

int PlanCommand::run(CommandContext& context) {
    const CommandArguments& a = context.arguments();
    ts::PlannerInput input;
    if (a.sampleFile) {
        const SampleFile file = readSampleFile(*a.sampleFile);
        if (file.failure != SampleFile::Failure::None) return failSampleFile(context, *a.sampleFile, file);
        const AnalysedSample sample = analyseSample(file.bytes());
        // Analysis yields no planner input when the sample holds no synchronised stream; that case
        // is refused with a hint to take a new sample or give --rate.
        const auto fromSample = ts::plannerInputFromAnalysis(*sample.table, a.headroom);
        if (!fromSample)
            return context.fail(kExitUsageError,
                                *a.sampleFile +
                                    " holds no synchronised transport stream: take a new sample, or give --rate");
        input = *fromSample;
    } else if (a.rate) {
        input.bitRate = *a.rate;
        input.packetSize = a.packetSize;
        input.headroomPercent = a.headroom;
    } else {
        return context.fail(kExitUsageError, "give the stream with --rate BITS or --sample FILE");
    }

    const ts::PlanOutcome outcome = ts::planChannel(input);
    if (!outcome.plan) return context.fail(kExitUsageError, outcome.error);
    const ts::Plan& plan = *outcome.plan;

    SavedEdit saved;
    const bool applying = a.apply;
    if (applying) {
        // --row is 1-based: with 5 rows, 0 and 6 are refused before anything is edited.
        if (a.row < 1 || a.row > static_cast<int>(plan.rows.size()))
            return context.fail(kExitUsageError, "--row takes 1.." + std::to_string(plan.rows.size()));
        const ts::PlanRow& row = plan.rows[static_cast<std::size_t>(a.row - 1)];
        // A row that does not carry the stream is refused, so only fitting rows are written.
        if (row.verdict == ts::PlanVerdict::DoesNotFit)
            return context.fail(kExitUsageError,
                                "row " + std::to_string(a.row) + " does not carry the stream: choose another --row");
        // Decides whether the frequency goes out as pll= or nco= for this type and PCR variant.
        const bool clock = device::usesClockSynthesizer(context.typeRow(), a.pcrVariant);
        // saved holds the written edit only when this returns success; a failure status is
        // returned as it stands.
        if (const int status = editAndSaveMemory(context, planRowAssignments(row, clock), saved);
            status != kExitSuccess)
            return status;
    }

    if (context.options().json) {
        nlohmann::ordered_json j;
        j["bit_rate"] = input.bitRate;
        j["packet_size"] = input.packetSize;
        j["null_share_percent"] = input.nullSharePercent;
        j["headroom_percent"] = input.headroomPercent;
        j["reason"] = plan.reason;
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (const ts::PlanRow& row : plan.rows) rows.push_back(rowJson(row));
        j["rows"] = rows;
        if (applying) {
            j["applied_row"] = a.row;
            j["applied"] = savedEditJson(saved);
        }
        printJson(context.out(), j);
    } else {
        printPlan(context.out(), input, plan);
        if (applying) {
            context.out() << "\nRow " << a.row << " written:\n";
            printSavedEdit(context.out(), saved);
        }
    }
    return kExitSuccess;
}

} // namespace tervane::cli
