#pragma once
// The main window's own colours, 0xBBGGRR (blue in the high byte), named by what they mark.
// Colours a core result carries (band check, read-back verdicts) stay with that result.

#include <cstdint>

namespace tervane::app::colour {

inline constexpr std::uint32_t kField = 0xD1E9E9;          // an editor at rest
inline constexpr std::uint32_t kPanel = 0xB5CCCB;          // most panels; single-modulator caption
inline constexpr std::uint32_t kQuadCaption = 0x97C4CA;    // the caption of a quad modulator
inline constexpr std::uint32_t kAsiPanel = 0x96B0B4;       // transport-stream panel with ASI inputs
inline constexpr std::uint32_t kIpPanel = 0xBAB4A7;        // transport-stream panel with IP inputs
inline constexpr std::uint32_t kRfPanel = 0x94C7C5;        // RF converter panel and the start picture
inline constexpr std::uint32_t kStatusPanel = 0xBECDC7;    // the status line
inline constexpr std::uint32_t kPictureText = 0x404040;    // the start picture's writing
inline constexpr std::uint32_t kLedOff = 0xD0E0E0;         // an LED off; the mode caption
inline constexpr std::uint32_t kLedOn = 0x20E040;          // a command is out
inline constexpr std::uint32_t kLedWarning = 0x40E0E0;     // no answer, or not the expected one
inline constexpr std::uint32_t kLedCommunicationError = 0x2020F8; // the command could not be sent
inline constexpr std::uint32_t kLedReset = 0x0000FF;       // the controller resets
inline constexpr std::uint32_t kRfLevelBar = 0x007DFB;     // RF level gauge (reading mode too)
inline constexpr std::uint32_t kIfOnlyBar = 0xC5D1CF;      // RF level gauge of an IF-only type
inline constexpr std::uint32_t kProgrammingBar = 0x5995A2; // RF level gauge in programming mode
inline constexpr std::uint32_t kTypeUnknown = 0x4040FF;    // type selector without a type
inline constexpr std::uint32_t kChannelMemoryPanel = 0x88DBB4; // memory caption with the channel table

} // namespace tervane::app::colour
