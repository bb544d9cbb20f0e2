#pragma once
// What the main window remembers between handlers, beside what its controls show. The first
// group is what the form's designer parked in control Tags; each comment names that control,
// so a reader who knows the form finds the value here.

#include "calibration/CalibrationValues.h"
#include "settings/SettingsStore.h"

#include <array>
#include <cstdint>
#include <string>

namespace tervane::app {

inline constexpr int kNoTypeRow = -1;

struct WindowState {
    // ---- Values the designer kept in control Tags ----
    // ComboBox10: the type-combo row, 0..13 (-1 none chosen). A stored 255 means "no type
    // known"; a status reply's description briefly puts the code's last digit here.
    int typeRow = kNoTypeRow;
    std::int32_t measuredSymbolRate = 0; // ComboBox4: the rate the device measured on Auto, kS/s
    int lastTypeCode = 0;                // Label39: type code of the last status reply
    std::int64_t lastSerial = 0;         // Label40: serial number of the last status reply
    std::int64_t ncoHz = 0;              // Edit2: NCO frequency, Hz
    std::int64_t pllHz = 0;              // Edit3: PLL frequency, Hz
    bool storeRequested = false;         // SpeedButton3: Store asked the image writer to store
    int currentModule = 1;               // SpeedButton4: the module shown, 1..4
    int rememberedQuadModule = 0;        // SpeedButton5: module to select again on a quad type
    bool quadSelected = false;           // SpeedButton6: set once a quad type was selected
    int lastInputMask = 0;               // SpeedButton13: mask of the last input selector command
    bool calibrationPending = false;     // FormCal: a calibration edit waits for Load Data
    std::int32_t rfLevelCalibration = calibration::kDefaultRfLevelCalibration; // FormCal's Button2

    // ---- Program-wide state ----
    std::string controllerAddress;
    std::string workingFolder;                     // folder of QAMdata.dta and QAM_ch.ini
    std::array<std::uint8_t, 1000> programImage{}; // sent by Load Data
    std::array<std::uint8_t, 1000> lastReadback{}; // the device's image of the last read-back
    bool imageStreamsAllocated = false;
    bool pcrVariant = false; // QV-321P / QV-324P chosen
    bool parameterStoringEnabled = false;
    bool factoryMode = false;

    // ---- The settings store and the two UDP ports of the channel table ----
    settings::SettingsStore store;
    std::uint16_t controllerPort = 56788; // portCOM
    std::uint16_t streamPort = 56789;     // portTS
};

} // namespace tervane::app
