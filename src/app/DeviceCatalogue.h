#pragma once
// The device catalogue: every type code of the control network, with the description shown
// after a status reply and, for the modulators, the band text, the type-combo row, single or
// quad, and the View menu items that choose the type by hand.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tervane::app {

struct ModulatorType {
    int code;                     // model number, e.g. 310
    std::string_view model;       // "QV-310"
    std::string_view description; // "QAM Modulator - IF"
    std::string_view band;        // "Frequency Band:   IF (only)"
    int row;                      // type-combo row 0..13
    bool quad;
    std::string_view viewItem;    // empty: not in the View menu
    std::string_view viewItemWithPcr; // empty: no PCR-corrector variant
};

inline constexpr std::string_view kPlainBandText = "Frequency Band:";
inline constexpr std::string_view kNewDeviceDescription = "New Device";

const std::array<ModulatorType, 14>& modulatorTypes();

// The modulator with this code, if the catalogue has one.
std::optional<ModulatorType> modulatorByCode(int code);
// The modulator at this type-combo row (0..13), if any.
std::optional<ModulatorType> modulatorByRow(int row);

// Description of any code of the control network; "New Device" for unknown codes.
std::string describeTypeCode(int code);
// Band text for the band label: the table's text for catalogue modulators, else "Frequency Band:".
std::string bandTextForCode(int code);

// Rows 9, 12 and 13 are the quad modulators.
bool isQuadRow(int row);
// Type-combo row of a reported type code, or nullopt when the code has no row.
std::optional<int> rowForTypeCode(int code);

} // namespace tervane::app
