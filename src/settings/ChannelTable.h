#pragma once
// The channel table "QAM_ch.ini": channel names and frequencies of four tables (table t
// serves module t) and the two UDP ports. Reading never fails; whatever is missing or not
// a number takes its default.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/SettingsSet.h"

namespace tervane::settings {

inline constexpr int kChannelTableCount = 4;
inline constexpr int kChannelCount = 99; // channels 1..99 = memories 1..99
inline constexpr std::size_t kChannelNameLength = 5;
inline constexpr std::string_view kChannelNamePadding = "      "; // six blanks
inline constexpr std::string_view kDefaultChannelName = "Ch ? ";
inline constexpr std::int32_t kDefaultChannelFrequencyKHz = 500000;
inline constexpr std::int32_t kDefaultControllerPort = 56788;
inline constexpr std::int32_t kDefaultStreamPort = 56789;
inline constexpr std::int32_t kMaxPort = 65535;
// The loader reads only this much of the file; the generator refuses a larger file, since
// a table written beyond it would never be read.
inline constexpr std::size_t kMaxChannelFileBytes = 4u * 1024u * 1024u;

inline constexpr std::string_view kChannelSectionPrefix = "Channel Table_";
inline constexpr std::string_view kChannelSectionSuffix = " (kHz)";
inline constexpr std::string_view kCommunicationSection = "Communication";
inline constexpr std::string_view kControllerPortKey = "portCOM";
inline constexpr std::string_view kStreamPortKey = "portTS";

struct ChannelTable {
    // Windows-1252 names of exactly 5 bytes for memories 1..99; memory 0 has none (empty).
    // (No "{}" here: clang 14 crashes on it, and strings start empty anyway.)
    std::array<std::array<std::string, kMemoryCount>, kChannelTableCount> names;
    // RfFrequency words for memories 1..99; index 0 is unused.
    std::array<std::array<std::int32_t, kMemoryCount>, kChannelTableCount> frequencies{};
    std::int32_t controllerPort = kDefaultControllerPort;
    std::int32_t streamPort = kDefaultStreamPort;

    // Every name "Ch ? ", every frequency 500 MHz, the default ports.
    static ChannelTable defaults();
};

// "Channel Table_" + t + " (kHz)".
std::string channelSectionName(int table);

// An integer as the profile functions read it: blanks, an optional sign, then the leading
// decimal digits; whatever follows them is ignored. No digit at all is not a number (nullopt).
// Values beyond the 32-bit range saturate.
std::optional<std::int32_t> parseProfileInteger(std::string_view text);

// kHz to the RfFrequency word: (v div 1000) * 65536 + (v mod 1000) + 1000, truncating
// division, wrapping to 32 bits as the device word does.
std::int32_t packChannelFrequencyKHz(std::int32_t kHz);

// The name padded with six blanks and cut to five characters. UTF-8 text with characters
// beyond ASCII is first converted to Windows-1252, so a character is never cut in half.
std::string channelNameFrom(std::string_view value);

// Parses INI text (sections and keys case-insensitive).
ChannelTable parseChannelTable(std::string_view iniText);

// Reads the file; a missing, unreadable or non-regular file gives the defaults. The open
// never blocks (a FIFO of that name is refused, not waited on). When the file exists but
// cannot be used, problem (if given) receives the reason; a missing file is no problem.
ChannelTable readChannelTable(const std::string& path, std::string* problem = nullptr);

} // namespace tervane::settings
