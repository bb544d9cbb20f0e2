#pragma once
// The layout of the 1000-byte configuration image, in both directions: what the program
// writes and what the device sends back. One 250-byte block per module; multi-byte integers
// big-endian, the time little-endian. The writer, the read-back decoder and the simulated
// device all place and read their bytes through these names.

#include <cstddef>
#include <cstdint>

namespace tervane::config {

inline constexpr std::size_t kImageSize = 1000;
inline constexpr std::size_t kModuleBlockSize = 250;

// Offsets inside a module block.
namespace block {
inline constexpr std::size_t kOperation = 0;
inline constexpr std::size_t kTemperature = 1; // read-back only
inline constexpr std::size_t kRfLevelA = 2;
inline constexpr std::size_t kRfLevelB = 3;
inline constexpr std::size_t kMeasuredRfLevel = 3; // read-back: the level the device measures
inline constexpr std::size_t kRfOutputSwitch = 4;
inline constexpr std::size_t kRollOffConstellation = 5;
inline constexpr std::size_t kFecMode = 6;
inline constexpr std::size_t kNoFecMarker = 7;
inline constexpr std::size_t kInterleaving = 9;
inline constexpr std::size_t kConstant52 = 10;
inline constexpr std::size_t kSpectrum = 11;
inline constexpr std::size_t kConstant17 = 17;
inline constexpr std::size_t kQamLockIndicator = 18; // read-back
inline constexpr std::size_t kConstant19 = 19;
inline constexpr std::size_t kConstant20 = 20;
inline constexpr std::size_t kDeburstFifo = 21;
inline constexpr std::size_t kAutoSymbolRate = 24;
inline constexpr std::size_t kSymbolRateWord = 25;
inline constexpr std::size_t kConstant31 = 31;
inline constexpr std::size_t kConstant34 = 34;
inline constexpr std::size_t kConstant41 = 41;
inline constexpr std::size_t kSymbolRateDeviation = 45; // read-back, signed 24 bits
inline constexpr std::size_t kMeasuredSymbolRate = 49;  // read-back
inline constexpr std::size_t kIfNcoWord = 57;
inline constexpr std::size_t kConstant61 = 61;
inline constexpr std::size_t kSynthesizer = 69;
inline constexpr std::size_t kType9LevelCode = 73; // read-back, type 9: synthesizer byte 4
inline constexpr std::size_t kType9HalfStep = 74;  // read-back, type 9: synthesizer byte 5
inline constexpr std::size_t kType9RfSwitch = 75;  // read-back, type 9: synthesizer byte 6
inline constexpr std::size_t kRfLevelCoarse = 74;  // read-back service values
inline constexpr std::size_t kRfLevelFine = 75;
inline constexpr std::size_t kPdValue = 76;
inline constexpr std::size_t kI2cErrorAddress = 77;
inline constexpr std::size_t kRfStatusBits = 79;
inline constexpr std::size_t kRfLock = 80;
inline constexpr std::size_t kQamUpCounter = 81;
inline constexpr std::size_t kQamDownCounter = 82;
inline constexpr std::size_t kTsInputState = 83;
inline constexpr std::size_t kQamLock = 84;
inline constexpr std::size_t kStuffingNear = 85;
inline constexpr std::size_t kStuffingFar = 88;
inline constexpr std::size_t kStuffingNearCount = 91;
inline constexpr std::size_t kStuffingFarCount = 95;
inline constexpr std::size_t kStuffingRatio = 99;
inline constexpr std::size_t kClockDivider = 85;
inline constexpr std::size_t kClockPllWord = 87;
inline constexpr std::size_t kClockConstants = 91;
inline constexpr std::size_t kInserterOn = 102;
inline constexpr std::size_t kRemoverOff = 103;
inline constexpr std::size_t kPcrCorrector = 104;
inline constexpr std::size_t kAutoResets = 114; // read-back
inline constexpr std::size_t kFirmwareMajor = 115;
inline constexpr std::size_t kFirmwareMinor = 116;
inline constexpr std::size_t kCalibrationStart = 117;
inline constexpr std::size_t kCalibrationOscillator = 118;
inline constexpr std::size_t kCalibrationRfLevel = 120;
inline constexpr std::size_t kCalibrationVoltage = 122;
inline constexpr std::size_t kPcrVariantMarker = 123; // read-back, types 10 and 12
inline constexpr std::size_t kCalibrationOption = 124;
inline constexpr std::size_t kCalibrationDeviceType = 125;
inline constexpr std::size_t kCalibrationEnd = 127;
inline constexpr std::size_t kCommentLength = 128;
inline constexpr std::size_t kCommentText = 129;
inline constexpr std::size_t kIfFrequency = 200;
inline constexpr std::size_t kRfFrequency = 202;
inline constexpr std::size_t kBuildTime = 240;
} // namespace block

inline constexpr std::uint8_t kOperationRead = 4;
inline constexpr std::uint8_t kOperationProgram = 5;
inline constexpr std::uint8_t kOperationProgramAndStore = 7;
inline constexpr std::size_t kCommentImageMax = 70;
inline constexpr std::uint8_t kCalibrationHead = 0x55;
inline constexpr std::uint8_t kCalibrationTail = 0xAA;
inline constexpr std::uint8_t kOutputOption50Ohm = 0x32;
inline constexpr std::uint8_t kOutputOptionStandard = 0x4B;
inline constexpr std::uint8_t kModuleAbsent = 0xFF; // byte 0 of a read-back block without a module

} // namespace tervane::config
