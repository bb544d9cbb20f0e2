#pragma once
// The report table: the measured values of the last sample analysis, kept for the
// symbol-rate estimate until the next sample. 23,001 fixed records, cleared per analysis.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tervane::ts {

// A text of at most N bytes stored in place; longer assignments are cut at N.
template <std::size_t N>
class ShortText {
public:
    void assign(std::string_view text) {
        m_length = static_cast<std::uint8_t>(text.size() < N ? text.size() : N);
        for (std::size_t i = 0; i < m_length; ++i) m_chars[i] = text[i];
    }
    void clear() { m_length = 0; }
    std::string_view view() const { return {m_chars.data(), m_length}; }
    std::size_t size() const { return m_length; }
    bool operator==(std::string_view other) const { return view() == other; }

private:
    static_assert(N < 256, "the length is kept in one byte");
    std::uint8_t m_length = 0;
    std::array<char, N> m_chars{};
};

struct ReportRecord {
    static constexpr std::size_t kValueCount = 8;
    ShortText<3> name;
    std::array<std::int32_t, kValueCount> values{};
    ShortText<12> label;
    ShortText<49> text;
    ShortText<204> packetDump; // raw packet bytes

    void clear() {
        name.clear();
        values.fill(0);
        label.clear();
        text.clear();
        packetDump.clear();
    }
};

// Record indices and colours (0xBBGGRR) shared by the analysis and the estimate.
inline constexpr std::size_t kReportRecordCount = 23'001;
inline constexpr std::size_t kSampleRecord = 8203;       // "SMP"
inline constexpr std::size_t kReceivedRecord = 8204;     // value 2: bytes received
inline constexpr std::size_t kSyncRecord = 8205;         // "SYN": format, rate, sizes
inline constexpr std::size_t kSyncExtraRecord = 8206;    // 0xB8 packets, byte rate, raw stamp difference
inline constexpr std::size_t kTrailerRecord = 8207;      // value 2: trailer bytes kept
inline constexpr std::size_t kPatRecord = 8210;          // PID 0, six records
inline constexpr std::size_t kNullRecord = 8220;         // PID 8191, six records
inline constexpr std::size_t kPidRecordSpan = 6;

inline constexpr std::int32_t kColourGreen = 0x20E060;
inline constexpr std::int32_t kColourYellow = 0x20FFFF;
inline constexpr std::int32_t kColourPayloadStartFound = 0x40F0F0;
inline constexpr std::int32_t kColourPayloadStartMissing = 0xF8F8F8;

class ReportTable {
public:
    ReportTable() : m_records(kReportRecordCount) {}

    void clear() {
        for (auto& r : m_records) r.clear();
    }
    // Indices beyond the table are clamped to the last record, never used to index outside.
    ReportRecord& operator[](std::size_t i) { return m_records[i < m_records.size() ? i : m_records.size() - 1]; }
    const ReportRecord& operator[](std::size_t i) const {
        return m_records[i < m_records.size() ? i : m_records.size() - 1];
    }
    std::size_t size() const { return m_records.size(); }

private:
    std::vector<ReportRecord> m_records;
};

} // namespace tervane::ts
