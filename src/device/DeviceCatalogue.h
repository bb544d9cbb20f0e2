#pragma once
// The device catalogue: every type code of the control network and, for the modulators, every
// per-type fact the program uses. Adding a modulator type is one row in DeviceCatalogue.cpp.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tervane::device {

// The RF band a converter can reach, inclusive, in MHz.
struct BandLimits {
    std::int32_t lowMhz;
    std::int32_t highMhz;
};

struct ModulatorType {
    int code;                         // model number, e.g. 310
    std::string_view model;           // "QV-310"
    std::string_view description;     // "QAM Modulator - IF"
    std::string_view band;            // "Frequency Band:   IF (only)"
    std::optional<BandLimits> limits; // none: IF output only, no RF converter
    int row;                          // type-combo row 0..13
    bool quad;                        // four modules, the quad layout
    bool ipInputs;                    // IP inputs instead of ASI
    bool clockSynthesizer;            // NCO replaced by the clock synthesizer (always so on the PCR variant)
    bool dbuv;                        // level shown in dBuV instead of the gauge
    bool slowRepeat;                  // repeated reading every 4 s instead of 2 s
    bool rfLevelCalibration;          // the RF-level panels of the calibration window
    bool serviceInformation;          // the service-information view
    std::string_view viewItem;        // View menu item; empty: not in the View menu
    std::string_view viewItemWithPcr; // empty: no PCR-corrector variant
};

inline constexpr std::string_view kPlainBandText = "Frequency Band:";
inline constexpr std::string_view kNewDeviceDescription = "New Device";
inline constexpr int kFirstRow = 0;
inline constexpr int kLastRow = 13;

const std::array<ModulatorType, kLastRow + 1>& modulatorTypes();

// The modulator with this code, if the catalogue has one.
const ModulatorType* modulatorByCode(int code);
// The modulator at this type-combo row, if any.
const ModulatorType* modulatorByRow(int row);
// Type-combo row of a reported type code, or nullopt when the code has no row.
std::optional<int> rowForTypeCode(int code);

// Description of any code of the control network; "New Device" for unknown codes.
std::string describeTypeCode(int code);
// Band text for the band label: the table's text for catalogue modulators, else "Frequency Band:".
std::string bandTextForCode(int code);

// Facts by row. A row below the table is no type. A row past it (255: a store saved before any
// type was known) reads as the newer types do where the facts grow with the row (dBuV, slow
// repeat, service information) and as no type for the others.
bool isQuadRow(int row);
bool isQuadCode(int code);
bool hasIpInputs(int row);
bool isIfOnly(int row);
bool hasPcrVariant(int row);
bool usesClockSynthesizer(int row, bool pcrVariant);
bool showsDbuv(int row);
bool repeatsSlowly(int row);
bool hasRfLevelCalibration(int row);
bool showsServiceInformation(int row);
std::optional<BandLimits> bandLimits(int row);

} // namespace tervane::device
