/*
 * Holds two fixed tables, fourteen modulators and twelve other network devices, and answers
 * lookups on them by type code or by type-combo row. Code lookups scan the modulator table first,
 * then the other devices, then fall back to a fixed placeholder text. Row lookups index the
 * modulator table directly, which works because each entry's row field equals its position.
 * rowForTypeCode and isQuadRow compute the same mapping with arithmetic and constants instead of
 * reading the table, so adding or reordering entries means changing them as well.
 */
#include "app/DeviceCatalogue.h"

#include <algorithm>

namespace tervane::app {
namespace {

// Order matters: modulatorByRow indexes this array by row, so entry n must carry row n, and the
// quad flags must agree with isQuadRow (rows 9, 12 and 13).
constexpr std::array<ModulatorType, 14> kModulators = {{
    {310, "QV-310", "QAM Modulator - IF", "Frequency Band:   IF (only)", 0, false, "QV-310 (IF output)", ""},
    {311, "QV-311", "QAM Modulator - VHF", "Frequency Band:   48 - 65 MHz", 1, false, "QV-311 (VHF-I)", ""},
    {312, "QV-312", "QAM Modulator - VHF", "Frequency Band:   76 - 94 MHz", 2, false, "QV-312 (VHF-II)", ""},
    {313, "QV-313", "QAM Modulator - VHF", "Frequency Band:   150 - 300 MHz", 3, false, "QV-313 (VHF-III)", ""},
    {314, "QV-314", "QAM Modulator - Hyper", "Frequency Band:   300 - 470 MHz", 4, false, "QV-314 (Hyper)", ""},
    {315, "QV-315", "QAM Modulator - UHF", "Frequency Band:   470 - 862 MHz", 5, false, "QV-315 (UHF)", ""},
    {316, "QV-316", "QAM Modulator - VHF", "Frequency Band:   110 - 150 MHz", 6, false, "QV-316 (110-150 MHz)", ""},
    {317, "QV-317", "QAM Modulator - Full", "Frequency Band:   51 - 862 MHz", 7, false, "QV-317 (47-860 MHz)", ""},
    {318, "QV-318", "QAM Modulator - Spec", "Frequency Band:   10 - 200 MHz", 8, false, "", ""},
    {319, "QV-319", "QAM Modulator - Full - Quad", "Frequency Band:   50 - 860 MHz", 9, true, "", ""},
    {321, "QV-321", "QAM Modulator - Full - ASI", "Frequency Band:   50 - 860 MHz", 10, false, "QV-321 (ASI Input)",
     "QV-321P (ASI Input with PCR Corrector)"},
    {322, "QV-322", "QAM Modulator - Full - IP", "Frequency Band:   50 - 860 MHz", 11, false, "QV-322 (IP Input)", ""},
    {324, "QV-324", "QAM Modulator - Quad - ASI", "Frequency Band:   50 - 860 MHz", 12, true,
     "QV-324 (Quad - ASI Inputs)", "QV-324P (Quad - ASI Inputs and PCR Corrector"},
    {325, "QV-325", "QAM Modulator - Quad - IP", "Frequency Band:   50 - 860 MHz", 13, true, "QV-325 (Quad - IP Inputs)",
     ""},
}};

// A non-modulator device, carrying only its code and the text describeTypeCode returns for it.
struct OtherDevice {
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

} // namespace

const std::array<ModulatorType, 14>& modulatorTypes() { return kModulators; }

std::optional<ModulatorType> modulatorByCode(int code) {
    // Linear search where the first match wins; the codes in the table are distinct, so 322, for
    // example, finds the entry at row 11.
    const auto it = std::find_if(kModulators.begin(), kModulators.end(), [code](const auto& m) { return m.code == code; });
    if (it == kModulators.end()) return std::nullopt;
    // The entry is returned by value, but its string_views point into the static table, so they
    // stay valid after the call returns.
    return *it;
}

std::optional<ModulatorType> modulatorByRow(int row) {
    // Negative and past-the-end rows are rejected before indexing, so -1 and 14 both give nullopt.
    if (row < 0 || row >= static_cast<int>(kModulators.size())) return std::nullopt;
    return kModulators[static_cast<std::size_t>(row)];
}

std::string describeTypeCode(int code) {
    // Modulators are searched first, then the other devices; a code in neither, such as 999, gets
    // the New Device text.
    if (const auto m = modulatorByCode(code)) return std::string(m->description);
    for (const auto& d : kOtherDevices)
        if (d.code == code) return std::string(d.description);
    return std::string(kNewDeviceDescription);
}

std::string bandTextForCode(int code) {
    // Codes of other devices, such as 881, have no band and get the plain label text.
    if (const auto m = modulatorByCode(code)) return std::string(m->band);
    return std::string(kPlainBandText);
}

// Hard-coded rather than read from the table's quad flags.
bool isQuadRow(int row) { return row == 9 || row == 12 || row == 13; }

std::optional<int> rowForTypeCode(int code) {
    // Codes 310..319 map to rows 0..9 by their last digit, so 315 gives 5; 320 and 323 fall
    // through to the switch and get nullopt.
    if (code >= 310 && code <= 319) return code % 10;
    switch (code) {
    case 321: return 10;
    case 322: return 11;
    case 324: return 12;
    case 325: return 13;
    default: return std::nullopt;
    }
}

} // namespace tervane::app
