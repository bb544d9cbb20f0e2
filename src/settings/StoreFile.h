#pragma once
// The settings store "QAMdata.dta": 150,000 bytes, little-endian, no header. Both parked
// settings sets (tables, comments, selected memories), the window items and the time of
// saving, then filler. Decoding never fails: whatever the bytes are, the result is usable.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "settings/SettingsSet.h"
#include "settings/StoreWindowItems.h"

namespace tervane::settings {

inline constexpr std::size_t kStoreFileSize = 150000;
inline constexpr std::size_t kStoreTableBytes = kTableValueCount * 4;                                    // 20800
inline constexpr std::size_t kStoreCommentBytes = 1 + kCommentMaxLength;                                 // 101
inline constexpr std::size_t kStoreCommentTableBytes = kModuleCount * kMemoryCount * kStoreCommentBytes; // 40400
inline constexpr std::size_t kStoreSelectedBytes = kModuleCount * 4;                                     // 16

inline constexpr std::size_t kOffsetUserTable = 0;
inline constexpr std::size_t kOffsetChannelTable = kOffsetUserTable + kStoreTableBytes;              // 20800
inline constexpr std::size_t kOffsetUserComments = kOffsetChannelTable + kStoreTableBytes;           // 41600
inline constexpr std::size_t kOffsetChannelComments = kOffsetUserComments + kStoreCommentTableBytes; // 82000
inline constexpr std::size_t kOffsetUserSelected = kOffsetChannelComments + kStoreCommentTableBytes; // 122400
inline constexpr std::size_t kOffsetChannelSelected = kOffsetUserSelected + kStoreSelectedBytes;     // 122416
inline constexpr std::size_t kOffsetAddressOctet = kOffsetChannelSelected + kStoreSelectedBytes;     // 122432
inline constexpr std::size_t kOffsetQvNetBox = kOffsetAddressOctet + 4;                              // 122436
inline constexpr std::size_t kOffsetUseChannelTableBox = kOffsetQvNetBox + 1;                        // 122437
inline constexpr std::size_t kOffsetLayout = kOffsetUseChannelTableBox + 1;                          // 122438
inline constexpr std::size_t kOffsetCurrentModule = kOffsetLayout + 1;                               // 122439
inline constexpr std::size_t kOffsetDeviceType = kOffsetCurrentModule + 1;                           // 122440
inline constexpr std::size_t kOffsetDeviceTypeCopy = kOffsetDeviceType + 1;                          // 122441
inline constexpr std::size_t kOffsetSavedDateTime = kOffsetDeviceTypeCopy + 1;                       // 122442
inline constexpr std::size_t kStoreContentSize = kOffsetSavedDateTime + 8;                           // 122450

inline constexpr std::uint8_t kCurrentModuleMask = 0x0F;

struct StoreFile {
    SettingsSet userFrequency;
    SettingsSet channelTable;
    StoreWindowItems items;
    double savedDateTime = 0.0; // local time, days since 1899-12-30
};

// Which single items a decode took from the bytes. The sets are read value by value: every
// 32-bit value, selected memory and comment wholly inside the bytes is taken, the rest keep
// their previous values.
struct StoreItemsPresent {
    bool addressOctet = false;
    bool qvNetChecked = false;
    bool useChannelTable = false;
    bool layout = false;
    bool currentModule = false; // present AND in 1..4; any other byte leaves the module alone
    bool deviceType = false;
    bool savedDateTime = false;
};

// Always kStoreFileSize bytes; the filler is zeros.
std::vector<std::uint8_t> encodeStoreFile(const StoreFile& store);

// Reads what the bytes hold into store; items beyond the end keep their values. Bytes past
// kStoreFileSize are ignored. Selected memories are clamped into 0..99, an address octet
// outside 0..255 reads kDefaultAddressOctet, a comment length
// above 100 reads 100 characters.
StoreItemsPresent decodeStoreFile(std::span<const std::uint8_t> bytes, StoreFile& store);

} // namespace tervane::settings
