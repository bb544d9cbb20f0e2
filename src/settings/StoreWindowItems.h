#pragma once
// The window state kept in the settings store beside the two parked settings sets.

#include "device/DeviceCatalogue.h"

#include <cstdint>

namespace tervane::settings {

// The controller address octet is one byte of an IPv4 address; a stored value outside
// 0..255 (a damaged store) loads as the default octet instead.
inline constexpr std::int32_t kDefaultAddressOctet = 101;
inline constexpr std::int32_t kMaxAddressOctet = 255;

// The type tag before any device type is known; the store keeps its low byte (255).
inline constexpr std::int32_t kNoDeviceType = -1;

struct StoreWindowItems {
    std::int32_t addressOctet = 0;           // position of the controller address up-down
    bool qvNetChecked = false;               // "QV-Net" box: fixed controller network prefix
    bool useChannelTable = false;            // "Use Channel Table" box
    std::uint8_t layout = 0;                 // 0 single layout, anything else quad
    std::int32_t currentModule = 1;          // 1..4
    std::int32_t deviceType = kNoDeviceType; // type selector tag; 255 after loading a "no type" store

    bool operator==(const StoreWindowItems&) const = default;
};

// The layout byte the store keeps for a type selector position.
inline std::uint8_t layoutByteForTypePosition(int position) { return device::isQuadRow(position) ? 1 : 0; }

} // namespace tervane::settings
