#pragma once
// The report table: the measured values of the last sample analysis, kept for the
// symbol-rate estimate until the next sample. 23,001 fixed records, cleared per analysis.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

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
// The table is made from zeroed memory: an all-zero record is a cleared one.
static_assert(std::is_trivially_copyable_v<ReportRecord> && std::is_trivially_destructible_v<ReportRecord>);

// Record indices and colours (0xBBGGRR) shared by the analysis and the estimate.
inline constexpr std::size_t kReportRecordCount = 23'001;
inline constexpr std::size_t kSampleRecord = 8203;    // "SMP"
inline constexpr std::size_t kReceivedRecord = 8204;  // value 2: bytes received
inline constexpr std::size_t kSyncRecord = 8205;      // "SYN": format, rate, sizes
inline constexpr std::size_t kSyncExtraRecord = 8206; // 0xB8 packets, byte rate, raw stamp difference
inline constexpr std::size_t kTrailerRecord = 8207;   // value 2: trailer bytes kept
inline constexpr std::size_t kPatRecord = 8210;       // PID 0, six records
inline constexpr std::size_t kNullRecord = 8220;      // PID 8191, six records
inline constexpr std::size_t kPidRecordSpan = 6;

inline constexpr std::int32_t kColourGreen = 0x20E060;
inline constexpr std::int32_t kColourYellow = 0x20FFFF;
inline constexpr std::int32_t kColourPayloadStartFound = 0x40F0F0;
inline constexpr std::int32_t kColourPayloadStartMissing = 0xF8F8F8;

// About 7 MB, of which an analysis uses a few records: the memory comes zeroed from the
// system and is touched only where records are written, and clear() clears only the
// records handed out for writing since the last clear. Every record reads as if the
// whole table had been cleared.
class ReportTable {
public:
    ReportTable(); // throws std::bad_alloc
    ReportTable(const ReportTable& other);
    ReportTable& operator=(const ReportTable& other);
    ~ReportTable();

    void clear();
    // Indices beyond the table are clamped to the last record, never used to index outside.
    ReportRecord& operator[](std::size_t i) {
        i = clamped(i);
        if (i < m_writtenBegin) m_writtenBegin = i;
        if (i >= m_writtenEnd) m_writtenEnd = i + 1;
        return m_records[i];
    }
    const ReportRecord& operator[](std::size_t i) const { return m_records[clamped(i)]; }
    std::size_t size() const { return kReportRecordCount; }

private:
    static std::size_t clamped(std::size_t i) { return i < kReportRecordCount ? i : kReportRecordCount - 1; }

    ReportRecord* m_records;
    // Records that may differ from a cleared one lie in [m_writtenBegin, m_writtenEnd).
    std::size_t m_writtenBegin = kReportRecordCount;
    std::size_t m_writtenEnd = 0;
};

} // namespace tervane::ts
