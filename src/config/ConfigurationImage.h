#pragma once
// The 1000-byte configuration image sent with every program, store or read transaction:
// one 250-byte block per module, of which only the current module's block is filled.
// Multi-byte integers are big-endian, the build time little-endian.

#include "config/CalibrationRecord.h"
#include "config/ImageLayout.h"
#include "config/ParameterArithmetic.h"
#include "settings/SettingsSet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tervane::config {

inline constexpr const char* kCalibrationCaption = "Calibration";

// Everything the writer reads from the window and the settings.
struct ImageInputs {
    int module = 1;                                 // current module 1..4
    const settings::SettingsSet* working = nullptr; // the working set; its selected memory of module is used
    bool programmingMode = false;                   // "Programming" mode chosen
    bool storeRequested = false;                    // Store asked the writer to store
    bool rfOutputOff = false;                       // RF output "Off" chosen
    std::int32_t rfLevelPosition = 40;              // the RF level code
    int typeIndex = -1;                             // -1 none, 0..13
    bool pcrVariant = false;                        // QV-321P / QV-324P
    bool pcrSwitchedOnMenu = false;                 // PCR corrector "Switched On" in the menu
    bool pcrSwitchedOnButton = false;               // PCR corrector "Switched On" on the panel
    bool useChannelTable = false;
    std::string rfFrequencyText; // as typed
    CalibrationRecord calibration;
    bool calibrationPending = false; // a calibration edit waits to be sent
    double buildTime = 0;            // days since 1899-12-30, local time
};

// The PLL frequency as shown after the clock synthesizer was searched.
struct PllShown {
    std::string text;
    std::int64_t frequency = 0; // Hz
};

struct [[nodiscard]] ImageResult {
    std::array<std::uint8_t, kImageSize> image{};
    int module = 1;
    int memory = 0;
    // Final RfFrequency of (module, memory): typed text and synthesizer rounding applied.
    std::int32_t rfFrequency = 0;
    std::optional<std::int32_t> pllFrequency;   // achieved frequency, clock-synthesizer models only
    std::optional<std::string> rfFrequencyText; // set when the typed text was taken (no channel table)
    BandCheck band;                             // of what was typed, else of what is stored
    std::optional<PllShown> pll;
    bool storeRequestCleared = true;
    bool calibrationPendingCleared = true;
    std::string calibrationCaption = kCalibrationCaption;

    // Writes the store-backs (RfFrequency, PllFrequency) into the working set.
    void applyTo(settings::SettingsSet& working) const;
};

// Clears the image, writes the operation byte and fills the current module's block.
ImageResult BuildConfigurationImage(const ImageInputs& inputs);

// Fills bytes 2..249 of the block of result.module from memory result.memory.
void WriteModuleBlock(const ImageInputs& inputs, ImageResult& result);

} // namespace tervane::config
