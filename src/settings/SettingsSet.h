#pragma once
// The settings memories: 13 signed 32-bit fields per memory, 100 memories per module
// (memory 0 holds the read-back, 1..99 the user's settings), modules 1..4.
// A settings set is the settings table, the comment table and the selected memory of
// each module. Tables are field-major, as the store file keeps them.

#include <array>
#include <cstdint>
#include <string>

namespace tervane::settings {

enum class Field : int {
    RfFrequency = 0,   // whole MHz << 16 | (1000 + kHz part)
    Constellation = 1, // 0 QPSK .. 5 256QAM
    Spectrum = 2,      // 0 normal, 1 inverse, 2 unmodulated carrier
    SymbolRate = 3,    // kS/s in the low 24 bits; kAutoSymbolRateFlag set means Auto
    Reserved = 4,      // kept in the file, otherwise untouched
    IfFrequency = 5,   // kHz
    RollOff = 6,       // 0 alpha 18 %, 1 alpha 15 %, 2 alpha 12 %
    FecAndTsFlags = 7, // bits 0..3 FEC item, kInserterOnFlag, kRemoverOffFlag
    Interleaving = 8,  // item 0..11
    DeburstFifo = 9,   // item 0..15
    NcoFrequency = 10, // Hz
    RfLevel = 11,      // level code 40..255
    PllFrequency = 12, // Hz actually reached
};

inline constexpr int kFieldCount = 13;
inline constexpr int kMemoryCount = 100;                                 // memories 0..99 per module
inline constexpr int kModuleCount = 4;                                   // modules 1..4
inline constexpr int kValuesPerModule = kFieldCount * kMemoryCount;      // 1300
inline constexpr int kTableValueCount = kModuleCount * kValuesPerModule; // 5200
inline constexpr std::size_t kCommentMaxLength = 100;

inline constexpr std::int32_t kAutoSymbolRateFlag = 0x2000000;
inline constexpr std::int32_t kInserterOnFlag = 0x100;
inline constexpr std::int32_t kRemoverOffFlag = 0x10000;
inline constexpr std::int32_t kDefaultIfFrequencyKHz = 36150;

// One memory's fields, indexed by Field.
struct SettingsMemory {
    std::array<std::int32_t, kFieldCount> values{};

    std::int32_t& operator[](Field f) { return values[static_cast<std::size_t>(f)]; }
    std::int32_t operator[](Field f) const { return values[static_cast<std::size_t>(f)]; }
    bool operator==(const SettingsMemory&) const = default;
};

// Element (module m, field f, memory n) at index (m - 1) * 1300 + f * 100 + n.
// Module and memory arguments outside their ranges are clamped, never used to index outside.
class SettingsTable {
public:
    std::int32_t value(int module, Field field, int memory) const { return m_values[index(module, field, memory)]; }
    void setValue(int module, Field field, int memory, std::int32_t v) { m_values[index(module, field, memory)] = v; }

    SettingsMemory memory(int module, int memory) const {
        SettingsMemory out;
        for (int f = 0; f < kFieldCount; ++f) out.values[f] = value(module, Field(f), memory);
        return out;
    }
    void setMemory(int module, int memory, const SettingsMemory& m) {
        for (int f = 0; f < kFieldCount; ++f) setValue(module, Field(f), memory, m.values[f]);
    }

    std::array<std::int32_t, kTableValueCount>& raw() { return m_values; }
    const std::array<std::int32_t, kTableValueCount>& raw() const { return m_values; }
    bool operator==(const SettingsTable&) const = default;

    static std::size_t index(int module, Field field, int memory) {
        const int m = module < 1 ? 1 : (module > kModuleCount ? kModuleCount : module);
        const int n = memory < 0 ? 0 : (memory >= kMemoryCount ? kMemoryCount - 1 : memory);
        const int f = static_cast<int>(field);
        return static_cast<std::size_t>((m - 1) * kValuesPerModule + f * kMemoryCount + n);
    }

private:
    std::array<std::int32_t, kTableValueCount> m_values{};
};

// Comments (channel identifiers), module-major, as Windows-1252 byte strings of at most 100 bytes.
class CommentTable {
public:
    const std::string& comment(int module, int memory) const { return m_comments[index(module, memory)]; }
    void setComment(int module, int memory, std::string text) {
        if (text.size() > kCommentMaxLength) text.resize(kCommentMaxLength);
        m_comments[index(module, memory)] = std::move(text);
    }
    bool operator==(const CommentTable&) const = default;

    static std::size_t index(int module, int memory) {
        const int m = module < 1 ? 1 : (module > kModuleCount ? kModuleCount : module);
        const int n = memory < 0 ? 0 : (memory >= kMemoryCount ? kMemoryCount - 1 : memory);
        return static_cast<std::size_t>((m - 1) * kMemoryCount + n);
    }

private:
    std::array<std::string, kModuleCount * kMemoryCount> m_comments{};
};

struct SettingsSet {
    SettingsTable table;
    CommentTable comments;
    std::array<std::int32_t, kModuleCount> selectedMemory{}; // per module, 0..99

    // The selected memory of a module (1..4), clamped into 0..99.
    int selected(int module) const {
        const int m = module < 1 ? 1 : (module > kModuleCount ? kModuleCount : module);
        const std::int32_t n = selectedMemory[static_cast<std::size_t>(m - 1)];
        return n < 0 ? 0 : (n >= kMemoryCount ? kMemoryCount - 1 : static_cast<int>(n));
    }
    bool operator==(const SettingsSet&) const = default;
};

} // namespace tervane::settings
