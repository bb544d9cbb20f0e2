#pragma once
// The estimate of the symbol rate the modulator needs for its input stream, checked against
// the modulator's settings. Produces the report lines only; nothing is sent to the device.

#include "settings/SettingsSet.h"
#include "ts/ReportTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tervane::ts {

struct EstimateInput {
    int constellationItem = 0;       // ComboBox2: 0 QPSK .. 5 256QAM
    int symbolRateItem = 0;          // ComboBox4: 0 Auto, 1 6875, 2 6900, 3 User Defined
    settings::SettingsMemory memory; // the selected memory of the selected module
    std::int32_t ncoFrequencyHz = 0; // as chosen by ncoFrequencyForEstimate
    bool inserterOn = false;         // SpeedButton10 down
};

// Bits per symbol of a constellation item; 100,000,000 for an unknown item.
std::int32_t bitsPerSymbol(int constellationItem);

// The NCO frequency the estimate uses: the PLL tag for type rows 11 and 13, and for rows
// 10 and 12 when the PCR variant is set; the NCO tag otherwise.
std::int32_t ncoFrequencyForEstimate(int typeRow, bool pcrVariant, std::int32_t ncoTagHz, std::int32_t pllTagHz);

// The lines of Memo1, its two heading lines included. The analysis counts as present when
// record 8205 is named "SYN".
std::vector<std::string> estimateSymbolRate(const EstimateInput& input, const ReportTable& table);

} // namespace tervane::ts
