/*
 * Holds the fixed table of modulator types, one entry per type-combo row, and a smaller table of
 * the network's other devices by code. Lookups go by reported code, with a linear search, or by
 * row, by direct indexing that a compile-time check keeps valid. The per-row fact functions read
 * one boolean column through a member pointer, so a row past the table can answer as the newer
 * types do, while a negative row answers as no type. Codes found in neither table are described as
 * a new device and get the plain band text.
 */
#include "device/DeviceCatalogue.h"

#include <algorithm>

namespace tervane::device {
namespace {

// No limits marks the IF-only type: isIfOnly is true exactly for this entry, and bandLimits
// returns nullopt for it.
constexpr std::optional<BandLimits> kIfOnly = std::nullopt;
constexpr std::optional<BandLimits> mhz(std::int32_t low, std::int32_t high) { return BandLimits{low, high}; }

// clang-format off
//   code  model     description                    band text                           limits       row quad   ip     synth  dBuV   slow   rfCal  sinfo  View item / with PCR corrector
constexpr std::array<ModulatorType, kLastRow + 1> kModulators = {{
    {310, "QV-310", "QAM Modulator - IF",          "Frequency Band:   IF (only)",      kIfOnly,       0, false, false, false, false, false, false, false, "QV-310 (IF output)", ""},
    {311, "QV-311", "QAM Modulator - VHF",         "Frequency Band:   48 - 65 MHz",    mhz(48, 65),   1, false, false, false, false, false, true,  false, "QV-311 (VHF-I)", ""},
    {312, "QV-312", "QAM Modulator - VHF",         "Frequency Band:   76 - 94 MHz",    mhz(76, 94),   2, false, false, false, false, false, true,  false, "QV-312 (VHF-II)", ""},
    {313, "QV-313", "QAM Modulator - VHF",         "Frequency Band:   150 - 300 MHz",  mhz(150, 300), 3, false, false, false, false, false, true,  false, "QV-313 (VHF-III)", ""},
    {314, "QV-314", "QAM Modulator - Hyper",       "Frequency Band:   300 - 470 MHz",  mhz(300, 470), 4, false, false, false, false, false, true,  false, "QV-314 (Hyper)", ""},
    {315, "QV-315", "QAM Modulator - UHF",         "Frequency Band:   470 - 862 MHz",  mhz(470, 862), 5, false, false, false, false, false, true,  false, "QV-315 (UHF)", ""},
    {316, "QV-316", "QAM Modulator - VHF",         "Frequency Band:   110 - 150 MHz",  mhz(110, 150), 6, false, false, false, false, false, true,  false, "QV-316 (110-150 MHz)", ""},
    {317, "QV-317", "QAM Modulator - Full",        "Frequency Band:   51 - 862 MHz",   mhz(51, 862),  7, false, false, false, false, false, true,  false, "QV-317 (47-860 MHz)", ""},
    {318, "QV-318", "QAM Modulator - Spec",        "Frequency Band:   10 - 200 MHz",   mhz(10, 200),  8, false, false, false, false, false, true,  false, "", ""},
    {319, "QV-319", "QAM Modulator - Full - Quad", "Frequency Band:   50 - 860 MHz",   mhz(50, 860),  9, true,  false, false, true,  true,  false, false, "", ""},
    {321, "QV-321", "QAM Modulator - Full - ASI",  "Frequency Band:   50 - 860 MHz",   mhz(50, 860), 10, false, false, false, true,  true,  false, true,  "QV-321 (ASI Input)", "QV-321P (ASI Input with PCR Corrector)"},
    {322, "QV-322", "QAM Modulator - Full - IP",   "Frequency Band:   50 - 860 MHz",   mhz(50, 860), 11, false, true,  true,  true,  true,  false, true,  "QV-322 (IP Input)", ""},
    {324, "QV-324", "QAM Modulator - Quad - ASI",  "Frequency Band:   50 - 860 MHz",   mhz(50, 860), 12, true,  false, false, true,  true,  false, true,  "QV-324 (Quad - ASI Inputs)", "QV-324P (Quad - ASI Inputs and PCR Corrector"},
    {325, "QV-325", "QAM Modulator - Quad - IP",   "Frequency Band:   50 - 860 MHz",   mhz(50, 860), 13, true,  true,  true,  true,  true,  false, true,  "QV-325 (Quad - IP Inputs)", ""},
}};
// clang-format on

struct OtherDevice {
    // Only the code and the description are kept, because describeTypeCode is the only reader of
    // this table.
    int code;
    std::string_view description;
};

// The other devices of the same control network, each described by its kind.
constexpr std::array<OtherDevice, 12> kOtherDevices = {{
    {881, "TS Analyzer"},
    {882, "TS Analyzer - Dual Input"},
    {884, "ASI to IP / IP to ASI Converter"},
    {885, "ASI to IP Converter"},
    {886, "IP TV Server"},
    {870, "Remultiplexer"},
    {871, "Remultiplexer - Quad"},
    {875, "Scrambler"},
    {860, "QAM Demodulator - Quad"},
    {861, "QPSK Demodulator - Quad"},
    {850, "Generator - Inserter"},
    {890, "Gigabit Ethernet Controller"},
}};

// Runs at compile time over all entries. A type inserted with a row that differs from its index
// makes the static_assert below fail, which is what lets modulatorByRow index the array by row.
constexpr bool rowsAreInOrder() {
    for (std::size_t i = 0; i < kModulators.size(); ++i)
        if (kModulators[i].row != static_cast<int>(i)) return false;
    return true;
}
static_assert(rowsAreInOrder(), "each modulator sits at the index of its type-combo row");

// A fact of the row; rows past the table read as pastTable.
bool fact(int row, bool ModulatorType::*column, bool pastTable) {
    // Past the table, the caller's pastTable argument decides, so showsDbuv(255) is true and
    // isQuadRow(255) is false. A negative row gets nullptr from modulatorByRow and is false for
    // every fact.
    if (row > kLastRow) return pastTable;
    const ModulatorType* m = modulatorByRow(row);
    return m && m->*column;
}

} // namespace

const std::array<ModulatorType, kLastRow + 1>& modulatorTypes() { return kModulators; }

const ModulatorType* modulatorByCode(int code) {
    // Returns the first entry with this code. Codes of the other devices, such as 881, are not
    // modulators and give nullptr.
    const auto it =
        std::find_if(kModulators.begin(), kModulators.end(), [code](const auto& m) { return m.code == code; });
    return it == kModulators.end() ? nullptr : &*it;
}

const ModulatorType* modulatorByRow(int row) {
    // Rows outside 0..13, including 255, give nullptr; for any row inside, the static_assert
    // guarantees that the entry at this index carries this row.
    if (row < kFirstRow || row > kLastRow) return nullptr;
    return &kModulators[static_cast<std::size_t>(row)];
}

std::optional<int> rowForTypeCode(int code) {
    if (const ModulatorType* m = modulatorByCode(code)) return m->row;
    return std::nullopt;
}

// Modulators are searched before the other devices; a code in neither table, e.g. 999, yields the
// new-device text.
std::string describeTypeCode(int code) {
    if (const ModulatorType* m = modulatorByCode(code)) return std::string(m->description);
    for (const auto& d : kOtherDevices)
        if (d.code == code) return std::string(d.description);
    return std::string(kNewDeviceDescription);
}

std::string bandTextForCode(int code) {
    // Every code outside the modulator table, other devices included, gets the bare band caption
    // without a range.
    if (const ModulatorType* m = modulatorByCode(code)) return std::string(m->band);
    return std::string(kPlainBandText);
}

bool isQuadRow(int row) { return fact(row, &ModulatorType::quad, false); }
bool isQuadCode(int code) {
    const ModulatorType* m = modulatorByCode(code);
    return m && m->quad;
}
bool hasIpInputs(int row) { return fact(row, &ModulatorType::ipInputs, false); }
// Only row 0 has no limits, so only it is IF only; an out-of-range row is not.
bool isIfOnly(int row) {
    const ModulatorType* m = modulatorByRow(row);
    return m && !m->limits;
}
// True only for rows 10 and 12, the two entries with a PCR-corrector View item.
bool hasPcrVariant(int row) {
    const ModulatorType* m = modulatorByRow(row);
    return m && !m->viewItemWithPcr.empty();
}
// Rows 11 and 13 use the synthesizer by the table. Rows 10 and 12 use it only with the PCR
// variant, so (10, true) is true and (10, false) is false; other rows ignore pcrVariant.
bool usesClockSynthesizer(int row, bool pcrVariant) {
    return fact(row, &ModulatorType::clockSynthesizer, false) || (pcrVariant && hasPcrVariant(row));
}
bool showsDbuv(int row) { return fact(row, &ModulatorType::dbuv, true); }
bool repeatsSlowly(int row) { return fact(row, &ModulatorType::slowRepeat, true); }
bool hasRfLevelCalibration(int row) { return fact(row, &ModulatorType::rfLevelCalibration, false); }
bool showsServiceInformation(int row) { return fact(row, &ModulatorType::serviceInformation, true); }

// Returns nullopt both for a row outside the table and for the IF-only row 0; isIfOnly is what
// tells the two apart.
std::optional<BandLimits> bandLimits(int row) {
    const ModulatorType* m = modulatorByRow(row);
    if (!m) return std::nullopt;
    return m->limits;
}

} // namespace tervane::device
