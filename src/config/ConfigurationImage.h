#pragma once
// The 1000-byte configuration image sent with every program, store or read transaction:
// one 250-byte block per module, of which only the current module's block is filled.
// Multi-byte integers are big-endian, the build time little-endian.

#include "config/ImageLayout.h"
#include "config/ParameterArithmetic.h"
#include "settings/SettingsSet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tervane::config {

inline constexpr std::uint32_t kColourPllBox = 0xD1E9E9;
inline constexpr const char* kCalibrationCaption = "Calibration";

// The calibration platform's values (oscillator, RF level, voltage reference, option, type).
struct CalibrationRecord {
    std::int32_t referenceOscillatorPpm = 0;  // ScrollBar1, -100..+100
    std::int32_t rfLevelCalibration = 13536;  // Button2 tag
    std::int32_t voltageReference = 3427;     // ScrollBar3, mV
    std::int32_t outputOption = 0;            // RadioGroup1 index; 1 = "50 ohm"
    std::int32_t deviceType = -1;             // ComboBox1 index
};

// Everything the writer reads from the window and the settings.
struct ImageInputs {
    int module = 1;                       // current module 1..4
    const settings::SettingsSet* working = nullptr; // the working set; its selected memory of module is used
    bool programmingMode = false;         // SpeedButton2 "Programming" down
    bool storeRequested = false;          // SpeedButton3 tag > 0
    bool rfOutputOff = false;             // SpeedButton20 "Off" down
    std::int32_t rfLevelPosition = 40;    // UpDown2 position
    int typeIndex = -1;                   // -1 none, 0..13
    bool pcrVariant = false;              // QV-321P / QV-324P
    bool pcrSwitchedOnMenu = false;       // SwitchedOn1 checked
    bool pcrSwitchedOnButton = false;     // SpeedButton24 down
    bool useChannelTable = false;         // CheckBox2
    std::string rfFrequencyText;          // ComboBox1 text
    CalibrationRecord calibration;
    bool calibrationPending = false;      // calibration window tag > 0
    double buildTime = 0;                 // days since 1899-12-30, local time
};

// The PLL edit Edit3 after the clock synthesizer was searched.
struct PllBoxState {
    std::string text;
    std::int64_t tag = 0;
    std::uint32_t colour = kColourPllBox;
};

struct [[nodiscard]] ImageResult {
    std::array<std::uint8_t, kImageSize> image{};
    int module = 1;
    int memory = 0;
    // Final RfFrequency of (module, memory): typed text and synthesizer rounding applied.
    std::int32_t rfFrequency = 0;
    std::optional<std::int32_t> pllFrequency;   // achieved frequency, clock-synthesizer models only
    std::optional<std::string> rfBoxText;       // set when the box text was taken (no channel table)
    BandCheck band;                             // colours of ComboBox1 and ComboBox10
    std::optional<PllBoxState> edit3;
    bool storeRequestCleared = true;            // SpeedButton3 tag := 0
    bool calibrationPendingCleared = true;
    std::string button4Caption = kCalibrationCaption;

    // Writes the store-backs (RfFrequency, PllFrequency) into the working set.
    void applyTo(settings::SettingsSet& working) const;
};


// Clears the image, writes the operation byte and fills the current module's block.
ImageResult BuildConfigurationImage(const ImageInputs& inputs);

// Fills bytes 2..249 of the block of result.module from memory result.memory.
void WriteModuleBlock(const ImageInputs& inputs, ImageResult& result);

} // namespace tervane::config
