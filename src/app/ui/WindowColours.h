#pragma once
// The windows' colours, 0xBBGGRR (blue in the high byte), named by what they mark. The core
// says what a value means (in band, locked, an error); only the window layer turns that into
// a colour, from this one table.

#include "config/ParameterArithmetic.h"
#include "config/ReadbackResult.h"

#include <cstdint>

namespace tervane::app::colour {

inline constexpr std::uint32_t kField = 0xD1E9E9;                 // an editor at rest
inline constexpr std::uint32_t kFieldTyping = 0x00F0F0;           // an editor after a key other than Enter
inline constexpr std::uint32_t kFieldEntered = 0xD0F0F0;          // an editor after Enter (RF, IF, comment)
inline constexpr std::uint32_t kOutOfBand = 0x4040FF;             // RF frequency outside the type's band
inline constexpr std::uint32_t kIfOnlyField = 0x00FFFF;           // RF frequency of the IF-only type
inline constexpr std::uint32_t kPanel = 0xB5CCCB;                 // most panels; single-modulator caption
inline constexpr std::uint32_t kQuadCaption = 0x97C4CA;           // the caption of a quad modulator
inline constexpr std::uint32_t kAsiPanel = 0x96B0B4;              // transport-stream panel with ASI inputs
inline constexpr std::uint32_t kIpPanel = 0xBAB4A7;               // transport-stream panel with IP inputs
inline constexpr std::uint32_t kRfPanel = 0x94C7C5;               // RF converter panel and the start picture
inline constexpr std::uint32_t kStatusPanel = 0xBECDC7;           // the status line
inline constexpr std::uint32_t kPictureText = 0x404040;           // the start picture's writing
inline constexpr std::uint32_t kLedOff = 0xD0E0E0;                // an LED off; the mode caption
inline constexpr std::uint32_t kLedOn = 0x20E040;                 // a command is out
inline constexpr std::uint32_t kLedWarning = 0x40E0E0;            // no answer, or not the expected one
inline constexpr std::uint32_t kLedCommunicationError = 0x2020F8; // the command could not be sent
inline constexpr std::uint32_t kLedReset = 0x0000FF;              // the controller resets
inline constexpr std::uint32_t kRfLevelBar = 0x007DFB;            // RF level gauge (reading mode too)
inline constexpr std::uint32_t kRfLevelErrorBar = 0x0020FF;       // RF level gauge: the device reports an error
inline constexpr std::uint32_t kRfOffBar = 0x0000FF;              // RF level gauge: the output is switched off
inline constexpr std::uint32_t kIfOnlyBar = 0xC5D1CF;             // RF level gauge of an IF-only type
inline constexpr std::uint32_t kProgrammingBar = 0x5995A2;        // RF level gauge in programming mode
inline constexpr std::uint32_t kTypeUnknown = 0x4040FF;           // type selector without a type
inline constexpr std::uint32_t kChannelMemoryPanel = 0x88DBB4;    // memory caption with the channel table
inline constexpr std::uint32_t kQamLocked = 0x40E080;             // the QAM lock label: locked
inline constexpr std::uint32_t kQamUnlocked = 0x6060F8;           // the QAM lock label: unlocked
inline constexpr std::uint32_t kTsInputError = 0x4060F8;          // the TS input and inserter labels on an input error
inline constexpr std::uint32_t kSampling = 0x20D040;              // sampling LED: a sample is being taken
inline constexpr std::uint32_t kSamplingFailed = 0x0000FF;        // sampling LED: the sample failed
inline constexpr std::uint32_t kSampleAnalyzed = 0xB0D0D0;        // sampling LED: the sample was analysed
inline constexpr std::uint32_t kPlanWithHeadroom = 0xC8F0C8;      // channel planner: fits with the headroom
inline constexpr std::uint32_t kPlanTight = 0xB0F0F8;             // channel planner: fits without it
inline constexpr std::uint32_t kPlanDoesNotFit = 0xD0D0F8;        // channel planner: does not fit

// The RF frequency box after the band check (the type selector keeps kField).
constexpr std::uint32_t rfBoxColour(config::BandVerdict verdict) {
    switch (verdict) {
    case config::BandVerdict::OutOfBand: return kOutOfBand;
    case config::BandVerdict::IfOnly: return kIfOnlyField;
    default: return kField;
    }
}

// The RF level gauge for what the read-back says it shows.
constexpr std::uint32_t rfLevelBarColour(config::RfLevelBar bar) {
    switch (bar) {
    case config::RfLevelBar::Error: return kRfLevelErrorBar;
    case config::RfLevelBar::IfOnly: return kIfOnlyBar;
    case config::RfLevelBar::SwitchedOff: return kRfOffBar;
    default: return kRfLevelBar;
    }
}

} // namespace tervane::app::colour
