/*
 * Converts both parked settings sets, the window items and the saving time to and from the fixed
 * 150,000-byte store image laid out by the offsets in StoreFile.h. Encoding writes sequentially
 * into a zero-filled buffer, so the order of the put calls is the layout and must follow those
 * offsets. Decoding instead reads each part at its fixed offset and checks with fits that every
 * value lies wholly inside the bytes, so a short image fills what it covers and leaves the rest of
 * the store as passed in. Out-of-range values are clamped or replaced while decoding.
 */
#include "settings/StoreFile.h"

#include <algorithm>

#include "common/ByteReader.h"
#include "common/ByteWriter.h"

namespace tervane::settings {
namespace {

using common::ByteReader;
using common::ByteWriter;

constexpr std::size_t kSelectedMemoryBytes = 4;

void putTable(ByteWriter& out, const SettingsTable& table) {
    // raw() is already in file order, field-major within each module, so its 5,200 values give the
    // 20,800 table bytes.
    for (const std::int32_t v : table.raw()) out.putInt32LE(v);
}

void putComments(ByteWriter& out, const CommentTable& comments) {
    for (int module = 1; module <= kModuleCount; ++module) {
        for (int memory = 0; memory < kMemoryCount; ++memory) {
            const std::string& text = comments.comment(module, memory);
            // Capped at 100 so the length fits its byte and the text fits the 101-byte slot.
            const std::size_t length = std::min(text.size(), kCommentMaxLength);
            const std::size_t start = out.position();
            out.putUInt8(static_cast<std::uint8_t>(length));
            out.putBytes({reinterpret_cast<const std::uint8_t*>(text.data()), length});
            // Slots have a fixed size: "ABC" writes a length byte and 3 bytes, then the seek skips
            // the other 97.
            out.seek(start + kStoreCommentBytes); // the rest of the slot stays zero
        }
    }
}

void putSelected(ByteWriter& out, const SettingsSet& set) {
    for (const std::int32_t n : set.selectedMemory) out.putInt32LE(n);
}

// True when count bytes at offset lie wholly inside the file image.
bool fits(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t count) {
    // Compares count with the room left after offset instead of adding the two, so no sum can wrap
    // past the end.
    return offset <= bytes.size() && count <= bytes.size() - offset;
}

void getTable(std::span<const std::uint8_t> bytes, std::size_t offset, SettingsTable& table) {
    auto& raw = table.raw();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::size_t at = offset + i * 4;
        // The first value past the end stops the loop, leaving it and all later ones as they were;
        // a 100-byte image reads only the first 25 values.
        if (!fits(bytes, at, 4)) return;
        ByteReader in(bytes, at);
        raw[i] = in.getInt32LE();
    }
}

void getComments(std::span<const std::uint8_t> bytes, std::size_t offset, CommentTable& comments) {
    for (int module = 1; module <= kModuleCount; ++module) {
        for (int memory = 0; memory < kMemoryCount; ++memory) {
            // Slots are module-major, 101 bytes each: module 2, memory 5 is slot 105, at 41,600 +
            // 10,605 for the user comments.
            const std::size_t at = offset + CommentTable::index(module, memory) * kStoreCommentBytes;
            // A slot is read only when all 101 bytes are present, even if its text is shorter.
            if (!fits(bytes, at, kStoreCommentBytes)) return;
            // A length byte above 100 would run into the next slot: read the slot's 100 only.
            const std::size_t length = std::min<std::size_t>(bytes[at], kCommentMaxLength);
            comments.setComment(module, memory,
                                std::string(reinterpret_cast<const char*>(bytes.data() + at + 1), length));
        }
    }
}

void getSelected(std::span<const std::uint8_t> bytes, std::size_t offset, SettingsSet& set) {
    for (std::size_t i = 0; i < set.selectedMemory.size(); ++i) {
        const std::size_t at = offset + i * kSelectedMemoryBytes;
        if (!fits(bytes, at, kSelectedMemoryBytes)) return;
        ByteReader in(bytes, at);
        set.selectedMemory[i] = std::clamp(in.getInt32LE(), std::int32_t{0}, std::int32_t{kMemoryCount - 1});
    }
}

} // namespace

std::vector<std::uint8_t> encodeStoreFile(const StoreFile& store) {
    std::vector<std::uint8_t> bytes(kStoreFileSize, 0);
    ByteWriter out(bytes);
    putTable(out, store.userFrequency.table);
    putTable(out, store.channelTable.table);
    putComments(out, store.userFrequency.comments);
    putComments(out, store.channelTable.comments);
    putSelected(out, store.userFrequency);
    putSelected(out, store.channelTable);

    const StoreWindowItems& items = store.items;
    out.putInt32LE(items.addressOctet);
    out.putUInt8(items.qvNetChecked ? 1 : 0);
    out.putUInt8(items.useChannelTable ? 1 : 0);
    out.putUInt8(items.layout);
    // Only the low four bits are kept, so a module of 17 would be written as 1.
    out.putUInt8(static_cast<std::uint8_t>(items.currentModule & kCurrentModuleMask));
    const auto type = static_cast<std::uint8_t>(items.deviceType & 0xFF); // -1 (no type) becomes 255
    out.putUInt8(type);
    // The second write fills the copy byte, so the saved time that follows lands at offset
    // 122,442.
    out.putUInt8(type);
    out.putFloat64LE(store.savedDateTime);
    return bytes;
}

StoreItemsPresent decodeStoreFile(std::span<const std::uint8_t> bytes, StoreFile& store) {
    if (bytes.size() > kStoreFileSize) bytes = bytes.first(kStoreFileSize);

    getTable(bytes, kOffsetUserTable, store.userFrequency.table);
    getTable(bytes, kOffsetChannelTable, store.channelTable.table);
    getComments(bytes, kOffsetUserComments, store.userFrequency.comments);
    getComments(bytes, kOffsetChannelComments, store.channelTable.comments);
    getSelected(bytes, kOffsetUserSelected, store.userFrequency);
    getSelected(bytes, kOffsetChannelSelected, store.channelTable);

    StoreItemsPresent present;
    StoreWindowItems& items = store.items;
    if (fits(bytes, kOffsetAddressOctet, 4)) {
        ByteReader in(bytes, kOffsetAddressOctet);
        const std::int32_t octet = in.getInt32LE();
        // An octet outside 0..255 becomes 101 yet still counts as present, so the window applies
        // the default.
        items.addressOctet = (octet >= 0 && octet <= kMaxAddressOctet) ? octet : kDefaultAddressOctet;
        present.addressOctet = true;
    }
    if (fits(bytes, kOffsetQvNetBox, 1)) {
        items.qvNetChecked = bytes[kOffsetQvNetBox] != 0;
        present.qvNetChecked = true;
    }
    if (fits(bytes, kOffsetUseChannelTableBox, 1)) {
        items.useChannelTable = bytes[kOffsetUseChannelTableBox] != 0;
        present.useChannelTable = true;
    }
    if (fits(bytes, kOffsetLayout, 1)) {
        items.layout = bytes[kOffsetLayout];
        present.layout = true;
    }
    if (fits(bytes, kOffsetCurrentModule, 1)) {
        const int module = bytes[kOffsetCurrentModule];
        // A byte of 0 or above 4 leaves both the item and its present flag unset.
        if (module >= 1 && module <= kModuleCount) {
            items.currentModule = module;
            present.currentModule = true;
        }
    }
    if (fits(bytes, kOffsetDeviceType, 1)) {
        items.deviceType = bytes[kOffsetDeviceType]; // the copy at the next byte is never read
        present.deviceType = true;
    }
    if (fits(bytes, kOffsetSavedDateTime, 8)) {
        ByteReader in(bytes, kOffsetSavedDateTime);
        store.savedDateTime = in.getFloat64LE();
        present.savedDateTime = true;
    }
    return present;
}

} // namespace tervane::settings
