#pragma once
// Everything one read-back decode produces, named by what each value is; the window and the
// command line show it field by field. Optional fields are left alone when empty.

#include "config/CalibrationRecord.h"
#include "config/ParameterArithmetic.h"
#include "settings/SettingsSet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervane::config {

// What the RF level bar shows: a level, an error code, the IF-only model or a switched-off output.
enum class RfLevelBar { Level, Error, IfOnly, SwitchedOff };

struct [[nodiscard]] ReadbackResult {
    bool answerComplete = false;           // the answer carried the whole 1000-byte image
    std::vector<std::string> serviceLines; // service information list
    std::string memoryCaption;             // the selected-memory caption
    std::string statusText;                // the status line
    bool calibrationPendingCleared = true;

    bool moduleMissing = false; // decode stopped after the dialog
    std::string moduleMissingMessage;

    int typeIndex = 0; // the type row, 0..13
    bool pcrVariant = false;
    int module = 1;       // current module after the decode
    std::string bandText; // frequency band
    bool quad = false;
    std::string modulatorCountText;    // single or quad
    bool moduleButtonsEnabled = false; // single devices: disabled, the first module chosen

    std::int32_t temperature = 0;
    std::string temperatureText;
    std::int32_t temperatureBar = 0; // the temperature bar's value

    std::string rfLevelText;           // RF level
    std::optional<double> rfLevelDbuv; // the level label's dBuV value; empty when low, in error or off
    std::int32_t rfLevelBarValue = 0;
    bool rfLevelBarAtMinimum = false; // when set, rfLevelBarValue is meaningless
    RfLevelBar rfLevelBar = RfLevelBar::Level;
    std::optional<std::int32_t> rfLevelPosition; // the RF level code editor
    bool rfOutputOn = true;

    // Rows of the parameter lists; -1: no row selected.
    int constellationRow = -1;
    int rollOffRow = -1;
    int spectrumRow = -1;
    int fecRow = -1;
    int interleavingRow = -1;
    int deburstFifoRow = -1;
    std::string qamLockText;
    bool qamLocked = false;

    std::string symbolRateText;
    std::int32_t measuredSymbolRate = 0; // kS/s, measured on Auto, else unchanged

    bool inserterOn = false;
    bool removerOff = false;
    bool pcrCorrectorOn = false;
    std::uint8_t tsInputState = 0; // byte 83 as the device sent it
    std::optional<std::string> tsInputLabelText;
    std::optional<std::string> inserterLabelText;
    bool tsInputError = false; // the two labels are marked as an error

    std::string ifFrequencyText;
    std::string rfFrequencyText;
    BandCheck band;

    std::optional<std::int64_t> ncoFrequency; // Hz, stuffing-divider models
    std::optional<std::string> ncoText;
    std::optional<std::int64_t> pllFrequency; // Hz, clock-synthesizer models
    std::optional<std::string> pllText;

    // The calibration record the device echoes; oscillator and voltage limited to the
    // calibration platform's ranges, the device type is the decoded type row.
    CalibrationRecord calibration;
    double lastSavingTime = 0;

    settings::SettingsMemory memory0;                  // memory 0 of `module`
    std::string memory0Comment;                        // Windows-1252 bytes
    int selectedMemory = 0;                            // of `module`
    std::optional<std::int32_t> selectedMemoryRfLevel; // type 9: level into the selected memory

    // Writes memory 0, its comment and the type-9 level into the working set.
    void applyTo(settings::SettingsSet& working) const;
};

} // namespace tervane::config
