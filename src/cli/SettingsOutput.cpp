/*
 * Turns the raw words of a settings memory into text. fieldName and settingsJson key the raw words
 * by field name, decodedField turns one word into a value with its unit or label, and
 * printSettings lays out one padded line per field followed by the comment. The label tables are
 * indexed by the raw value, and any value outside a table prints as "none (N)" instead of failing.
 */
#include "cli/SettingsOutput.h"

#include "common/Windows1252.h"
#include "config/ParameterArithmetic.h"
#include "settings/EditorRules.h"

#include <array>
#include <iomanip>
#include <sstream>

namespace tervane::cli {

namespace {
using settings::Field;

// The order must match the Field enumeration, because fieldName indexes this array by the enum's
// value. These strings are also the JSON keys.
constexpr std::array<std::string_view, settings::kFieldCount> kFieldNames = {
    "RfFrequency",   "Constellation", "Spectrum",    "SymbolRate",   "Reserved", "IfFrequency", "RollOff",
    "FecAndTsFlags", "Interleaving",  "DeburstFifo", "NcoFrequency", "RfLevel",  "PllFrequency"};
// Indexed by the raw roll-off word: 0 gives "Alpha 18 %" and 2 gives "Alpha 12 %".
constexpr std::array<std::string_view, 3> kRollOffs = {"Alpha 18 %", "Alpha 15 %", "Alpha 12 %"};
constexpr std::array<std::string_view, 3> kSpectra = {"Normal", "Inverse", "Unmodulated carrier"};
constexpr std::array<std::string_view, 3> kFecModes = {"DVB", "DAVIC", "No FEC"};
constexpr std::array<std::string_view, 12> kInterleavings = {"I=1 J=204", "I=2 J=102", "I=3 J=68",  "I=4 J=51",
                                                             "I=6 J=34",  "I=12 J=17", "I=17 J=12", "I=34 J=6",
                                                             "I=51 J=4",  "I=68 J=3",  "I=102 J=2", "I=204 J=1"};
// The FEC mode is in the low four bits. The inserter and remover flags in the same word are tested
// separately.
constexpr std::int32_t kFecBits = 0x0F;
constexpr std::int32_t kDeburstBits = 0x0F;
// Example: code 10 gives 180 half-dB, which prints "90.0 dBuV". Code 11 gives 181, which prints
// "90.5 dBuV".
constexpr std::int32_t kRfLevelHalfDbOffset = 170; // dBuV = (code + 170) / 2

template <std::size_t N>
std::string item(const std::array<std::string_view, N>& items, std::int32_t index) {
    // A negative or too large raw value prints, for example, "none (5)" for a three-entry table,
    // so a bad word still shows.
    if (index < 0 || static_cast<std::size_t>(index) >= N) return "none (" + std::to_string(index) + ")";
    return std::string(items[static_cast<std::size_t>(index)]);
}
} // namespace

std::string_view fieldName(Field field) { return kFieldNames[static_cast<std::size_t>(field)]; }

nlohmann::ordered_json settingsJson(const settings::SettingsMemory& memory) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (int f = 0; f < settings::kFieldCount; ++f)
        j[std::string(kFieldNames[std::size_t(f)])] = memory.values[std::size_t(f)];
    return j;
}

std::string decodedField(const settings::SettingsMemory& m, Field field) {
    const std::int32_t v = m[field];
    switch (field) {
    case Field::RfFrequency: return config::formatRfFrequency(v) + " MHz";
    case Field::Constellation: return item(settings::kConstellationNames, v);
    case Field::Spectrum: return item(kSpectra, v);
    case Field::SymbolRate: {
        const std::string rate = std::to_string(v & config::kSymbolRateMask) + " kS/s";
        // The mask strips the automatic flag before the rate is printed. An automatic 6875 prints
        // "Auto (6875 kS/s)".
        return config::isAutomaticSymbolRate(v) ? "Auto (" + rate + ")" : rate;
    }
    case Field::Reserved: return std::to_string(v);
    case Field::IfFrequency: return std::to_string(v) + " kHz";
    case Field::RollOff: return item(kRollOffs, v);
    case Field::FecAndTsFlags:
        // The two flags read opposite ways: the inserter is on when its flag is set, but the
        // remover is on when its flag is clear.
        return item(kFecModes, v & kFecBits) + ", inserter " + ((v & settings::kInserterOnFlag) ? "on" : "off") +
               ", remover " + ((v & settings::kRemoverOffFlag) ? "off" : "on");
    case Field::Interleaving: return item(kInterleavings, v);
    case Field::DeburstFifo: return "DbSize: " + std::to_string(v & kDeburstBits);
    case Field::NcoFrequency:
    case Field::PllFrequency: return std::to_string(v) + " Hz";
    case Field::RfLevel: {
        // The value is widened to 64 bits so that adding the offset cannot overflow an int32 near
        // its maximum. The half-dB digit comes from the remainder.
        const std::int64_t halfDb = std::int64_t(v) + kRfLevelHalfDbOffset;
        return "code " + std::to_string(v) + " (" + std::to_string(halfDb / 2) + "." + ((halfDb % 2) ? "5" : "0") +
               " dBuV)";
    }
    }
    // Reached only when field holds a value outside the enumeration's cases. It prints the raw
    // number.
    return std::to_string(v);
}

void printSettings(std::ostream& out, const settings::SettingsMemory& memory, std::string_view comment1252) {
    for (int f = 0; f < settings::kFieldCount; ++f) {
        const Field field = Field(f);
        std::ostringstream line;
        // Building the line in its own ostringstream keeps setw and left off the caller's stream.
        // The name is padded to 15 columns and the decoded text to 40. A longer text pushes the
        // raw column to the right.
        line << std::left << std::setw(15) << fieldName(field) << std::setw(40) << decodedField(memory, field)
             << "(raw " << memory[field] << ")";
        out << line.str() << '\n';
    }
    out << "Comment:       " << common::windows1252ToUtf8(comment1252) << '\n';
}

} // namespace tervane::cli
