#pragma once
// The device side of the QV-Net control protocol: request framing as the controller
// receives it, answer sizes and the offsets of everything the simulated device writes.
// Kept apart from the window's link code on purpose: the simulator must answer from
// its own reading of the formats, not echo the code paths it is meant to test.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tervane::sim {

inline constexpr std::string_view kHead = "QV-Net";
inline constexpr std::size_t kHeadSize = 6;
inline constexpr std::size_t kCommandCodeOffset = 6; // two code bytes follow the head

// Requests.
inline constexpr std::size_t kQuerySize = 6;
inline constexpr std::size_t kShortCommandSize = 18; // Reset, input selector, store, Read Data
inline constexpr std::size_t kStreamCommandSize = 25; // TS off, Send TS to Me
inline constexpr std::size_t kLoadDataSize = 1042;

inline constexpr std::uint8_t kResetCode0 = 0xFF;
inline constexpr std::uint8_t kResetCode1 = 0x00;
inline constexpr std::uint8_t kOutputCode0 = 0x11;   // input selector and store
inline constexpr std::uint8_t kSelectStep1Code1 = 0x02;
inline constexpr std::uint8_t kSelectStep2Code1 = 0x01;
inline constexpr std::uint8_t kStoreSelectorCode1 = 0x81;
inline constexpr std::uint8_t kTsOffCode0 = 0x01;
inline constexpr std::uint8_t kSendTsCode0 = 0x02;
inline constexpr std::uint8_t kStreamCode1 = 0x00;
inline constexpr std::uint8_t kReadDataCode0 = 0x09;
inline constexpr std::uint8_t kReadDataCode1 = 0x07;
inline constexpr std::uint8_t kLoadDataCode0 = 0x18;
inline constexpr std::uint8_t kLoadDataCode1 = 0x07;

inline constexpr std::size_t kSelectMaskOffset = 8;
inline constexpr std::size_t kSendTsPortOffset = 21; // big-endian stream port
inline constexpr std::size_t kLoadModuleOffset = 20;
inline constexpr std::size_t kLoadImageOffset = 42;

// Answers.
inline constexpr std::size_t kStatusReplySize = 25;
inline constexpr std::size_t kStatusInputMaskOffset = 8;
inline constexpr std::size_t kStatusTypeCodeOffset = 16;
inline constexpr std::size_t kStatusSerialOffset = 18;
inline constexpr std::size_t kStatusVersionMajorOffset = 23;
inline constexpr std::size_t kStatusVersionMinorOffset = 24;
inline constexpr std::size_t kProgramAckSize = 25;
inline constexpr std::size_t kSendTsAckSize = 25;
inline constexpr std::size_t kReadbackHeadSize = 32;
inline constexpr std::size_t kReadbackSize = 1032;

// The configuration image and its module blocks.
inline constexpr std::size_t kImageSize = 1000;
inline constexpr std::size_t kModuleBlockSize = 250;
inline constexpr int kModuleCount = 4;

inline constexpr std::uint8_t kOperationRead = 4;
inline constexpr std::uint8_t kOperationProgram = 5;
inline constexpr std::uint8_t kOperationProgramAndKeep = 7;

// Offsets inside a module block (the same in both directions unless noted).
namespace block {
inline constexpr std::size_t kOperation = 0;      // device side: 0xFF = module absent
inline constexpr std::size_t kTemperature = 1;    // read-back only
inline constexpr std::size_t kRfLevelA = 2;
inline constexpr std::size_t kMeasuredRfLevel = 3; // read-back only
inline constexpr std::size_t kRfOutputSwitch = 4;
inline constexpr std::size_t kRollOffConstellation = 5;
inline constexpr std::size_t kFecMode = 6;
inline constexpr std::size_t kInterleaving = 9;
inline constexpr std::size_t kSpectrum = 11;
inline constexpr std::size_t kQamLockIndicator = 18; // read-back only
inline constexpr std::size_t kDeburstFifo = 21;
inline constexpr std::size_t kAutoSymbolRate = 24;
inline constexpr std::size_t kSymbolRateWord = 25;  // 24 bits
inline constexpr std::size_t kPllDeviation = 45;    // read-back, signed 24 bits
inline constexpr std::size_t kMeasuredSymbolRate = 49; // read-back, 24 bits
inline constexpr std::size_t kIfNcoWord = 57;
inline constexpr std::size_t kSynthesizer = 69;     // 12 bytes
inline constexpr std::size_t kType9LevelCode = 73;  // synthesizer byte 4
inline constexpr std::size_t kType9HalfStep = 74;   // synthesizer byte 5
inline constexpr std::size_t kType9RfSwitch = 75;   // synthesizer byte 6
inline constexpr std::size_t kRfLevelCoarse = 74;   // read-back service values
inline constexpr std::size_t kRfLevelFine = 75;
inline constexpr std::size_t kPdValue = 76;
inline constexpr std::size_t kI2cErrorAddress = 77;
inline constexpr std::size_t kRfStatusBits = 79;
inline constexpr std::size_t kRfLock = 80;
inline constexpr std::size_t kQamUpCounter = 81;
inline constexpr std::size_t kQamDownCounter = 82;
inline constexpr std::size_t kTsInputState = 83;
inline constexpr std::size_t kQamLock = 84;
inline constexpr std::size_t kStuffingDivider = 85;
inline constexpr std::size_t kInserterOn = 102;
inline constexpr std::size_t kRemoverOff = 103;
inline constexpr std::size_t kPcrCorrectorOn = 104;
inline constexpr std::size_t kAutoResetCount = 114;
inline constexpr std::size_t kFirmwareMajor = 115;
inline constexpr std::size_t kFirmwareMinor = 116;
inline constexpr std::size_t kCalibrationStart = 117; // 0x55 marks a calibration record
inline constexpr std::size_t kOscillatorPpm = 118;    // signed 16 bits
inline constexpr std::size_t kRfLevelCalibration = 120;
inline constexpr std::size_t kVoltageReference = 122;
inline constexpr std::size_t kPcrVariant = 123;       // types 10 and 12 only
inline constexpr std::size_t kOutputOption = 124;
inline constexpr std::size_t kTypeIndex = 125;
inline constexpr std::size_t kCalibrationEnd = 127;   // 0xAA closes a calibration record
inline constexpr std::size_t kCommentLength = 128;
inline constexpr std::size_t kCommentText = 129;
inline constexpr std::size_t kCommentMaxLength = 70;
inline constexpr std::size_t kIfFrequency = 200;
inline constexpr std::size_t kRfFrequency = 202;
inline constexpr std::size_t kSaveTime = 240;         // little-endian double
} // namespace block

inline constexpr std::uint8_t kCalibrationStartMark = 0x55;
inline constexpr std::uint8_t kCalibrationEndMark = 0xAA;
inline constexpr std::uint8_t kModuleAbsent = 0xFF;

// The stream datagrams of a "Send TS to Me" run.
inline constexpr std::size_t kStreamDatagramSize = 1460;
inline constexpr std::size_t kStreamPayloadSize = 1428;
inline constexpr std::size_t kStreamTrailerSize = 32;
inline constexpr std::size_t kTrailerTimestampOffset = 1; // 32 bits, little-endian, 25 MHz
inline constexpr std::size_t kTrailerSequenceOffset = 7;  // 8 bits, wraps 255 -> 0
inline constexpr std::uint64_t kTimestampHz = 25'000'000;

} // namespace tervane::sim
