#pragma once
// Everything one read-back decode produces, named after the controls it feeds, so the
// window applies it field by field. Optional fields are left alone when empty.

#include "config/ParameterArithmetic.h"
#include "settings/SettingsSet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervane::config {

inline constexpr std::uint32_t kColourQuadPanel = 9946314;
inline constexpr std::uint32_t kColourSinglePanel = 11914443;
inline constexpr std::uint32_t kColourLevelGauge = 32251;
inline constexpr std::uint32_t kColourLevelError = 8447;
inline constexpr std::uint32_t kColourIfOnlyGauge = 12964303;
inline constexpr std::uint32_t kColourOutputOff = 255;
inline constexpr std::uint32_t kColourLocked = 0x40E080;
inline constexpr std::uint32_t kColourUnlocked = 0x6060F8;
inline constexpr std::uint32_t kColourTsError = 0x4060F8;

// Values for the calibration window, echoed from the device.
struct CalibrationEcho {
    std::int32_t scrollBar1Position = 0;    // oscillator ppm, limited to -100..+100
    std::int32_t scrollBar1Raw = 0;         // as sent by the device
    std::int32_t button2Tag = 0;            // RF level calibration value
    std::int32_t scrollBar3Position = 0;    // voltage reference, limited to 3427..4189
    std::int32_t scrollBar3Raw = 0;
    int radioGroup1Index = 0;               // 1 "50 ohm" when byte 124 is 0x32, else 0
    int comboBox1Index = 0;                 // calibration device type = type index
};

struct [[nodiscard]] ReadbackResult {
    bool answerComplete = false;            // the answer carried the whole 1000-byte image
    std::vector<std::string> memo2Lines;    // service information list
    std::string panel11Text;                // selected-memory panel
    std::string label41Text;                // status line
    bool calibrationPendingCleared = true;

    bool moduleMissing = false;             // decode stopped after the dialog
    std::string moduleMissingMessage;

    int typeIndex = 0;                      // ComboBox10 row and tag, 0..13
    bool pcrVariant = false;
    int module = 1;                         // current module after the decode
    std::string label45Text;                // frequency band
    bool quad = false;
    std::string panel15Text;
    std::uint32_t panel15Colour = 0;
    bool moduleButtonsEnabled = false;      // single devices: disabled, "QAM 1" down

    std::int32_t temperature = 0;
    std::string label32Text;
    std::int32_t gauge2Progress = 0;

    std::string label30Text;                // RF level
    std::optional<double> rfLevelDbuv;      // the level label's dBuV value; empty when low, in error or off
    std::int32_t gauge1Progress = 0;
    bool gauge1AtMinimum = false;           // when set, gauge1Progress is meaningless
    std::uint32_t gauge1Colour = kColourLevelGauge;
    std::optional<std::int32_t> upDown2Position;
    bool rfOutputOn = true;                 // SpeedButton12 down, else SpeedButton20

    int comboBox2Index = -1;                // -1: no item selected
    int comboBox3Index = -1;
    int comboBox6Index = -1;
    int comboBox7Index = -1;
    int comboBox8Index = -1;
    int comboBox9Index = -1;
    std::string qamLockText;
    bool qamLocked = false;
    std::uint32_t qamLockColour = 0;

    std::string comboBox4Text;              // symbol rate
    std::int32_t comboBox4Tag = 0;           // measured rate on Auto, else unchanged

    bool inserterOn = false;                // SpeedButton10 down, else SpeedButton11
    bool removerOff = false;                // SpeedButton9 down, else SpeedButton8
    bool pcrCorrectorOn = false;            // SpeedButton24 down, else SpeedButton23
    std::uint8_t tsInputState = 0;          // byte 83 as the device sent it
    std::optional<std::string> tsInputLabelText;
    std::optional<std::string> inserterLabelText;
    std::optional<std::uint32_t> tsLabelsColour;

    std::string comboBox5Text;              // IF
    std::string comboBox1Text;              // RF frequency
    BandCheck band;

    std::optional<std::int64_t> edit2Tag;   // NCO
    std::optional<std::string> edit2Text;
    std::optional<std::int64_t> edit3Tag;   // PLL
    std::optional<std::string> edit3Text;

    CalibrationEcho calibration;
    double lastSavingTime = 0;

    settings::SettingsMemory memory0;       // memory 0 of `module`
    std::string memory0Comment;             // Windows-1252 bytes
    int selectedMemory = 0;                 // of `module`
    std::optional<std::int32_t> selectedMemoryRfLevel; // type 9: level into the selected memory

    // Writes memory 0, its comment and the type-9 level into the working set.
    void applyTo(settings::SettingsSet& working) const;
};

} // namespace tervane::config
