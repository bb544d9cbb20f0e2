#pragma once
// The device's view of a module block: the catalogue facts it needs about itself, the
// settings it powers up with, and the live status it lays over the stored settings when
// it answers Read Data.

#include "sim/SimProtocol.h"

#include <array>
#include <cstdint>

namespace tervane::sim {

using ModuleBlock = std::array<std::uint8_t, kModuleBlockSize>;

// Modulator type index 0..13 of a type code; -1 for codes outside the modulator catalogue.
int typeIndexForCode(std::uint16_t typeCode);
bool isQuadCode(std::uint16_t typeCode);
int moduleCountForCode(std::uint16_t typeCode);
bool isKnownModulatorCode(std::uint16_t typeCode);

struct CalibrationValues {
    std::int16_t oscillatorPpm = 0;
    std::uint16_t rfLevelCalibration = 7500;
    std::uint16_t voltageReference = 3800; // 3.800 V nominal
    std::uint8_t outputOption = 0x4B;      // 0x32 = 50 ohm
};

struct LiveStatus {
    int typeIndex = 5;
    bool pcrVariant = false;
    int temperatureC = 40;
    int packetSize = 188; // of the stream at the input: sets the TS input state
    std::uint8_t firmwareMajor = 2;
    std::uint8_t firmwareMinor = 5;
    std::uint8_t autoResetCount = 0;
    CalibrationValues calibration;
};

// The settings a module holds before anything was programmed or kept.
ModuleBlock makeFactoryBlock(int typeIndex, bool pcrVariant);

// The block as the device reports it: stored settings with the live values written over.
ModuleBlock makeReadbackBlock(const ModuleBlock& stored, const LiveStatus& live);

// A programmed block may carry a calibration record; returns whether it did.
bool takeCalibration(const ModuleBlock& programmed, CalibrationValues& calibration);

} // namespace tervane::sim
