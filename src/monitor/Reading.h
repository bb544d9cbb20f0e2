#pragma once
// One reading of a module's live status, as repeated Read Data takes it: what the device
// said, how long it took, and the alarms the reading raises. Standard C++ only; the command
// line, the exporter and the window's history all keep readings in this shape.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::monitor {

enum class Alarm : std::uint8_t { NoAnswer, Unlocked, TsInputError, TemperatureAbove, LevelBelow };

inline constexpr std::size_t kAlarmCount = 5;

// "no_answer", "unlocked", ... for programs; "no answer", "unlocked", ... for people.
std::string_view alarmName(Alarm alarm);
std::string_view alarmText(Alarm alarm);

// Thresholds the operator gives; an absent one raises nothing.
struct AlarmThresholds {
    std::optional<double> maxTemperatureC;
    std::optional<double> minLevelDbuv;
};

inline constexpr std::uint8_t kTsInputErrorState = 0; // byte 83 = 0: "Input TS Error !"

// The window's words when no answer came within the wait.
inline constexpr std::string_view kNoAnswerMessage = "Not found device !   Device answer not received !";

struct Reading {
    std::chrono::system_clock::time_point time; // when the request left
    std::string address;                        // controller, dotted IPv4
    std::uint16_t port = 0;
    int module = 1; // the module whose block was decoded

    bool answered = false; // a whole read-back of an existing module arrived in time
    std::string failure;   // why not, in the window's words; empty when answered

    int typeIndex = -1; // 0..13 from the read-back
    bool quad = false;
    std::int32_t temperatureC = 0;
    std::string rfLevelText;           // the window's level label
    std::optional<double> rfLevelDbuv; // empty when low, in error or switched off
    bool rfOutputOn = true;
    bool qamLocked = false;
    std::uint8_t tsInputState = 0; // byte 83
    std::string tsInputText;       // the window's TS input label ("" when it keeps its text)
    bool inserterOn = false;
    std::string inserterText;

    double durationSeconds = 0; // request to answer, or the whole wait without one
    std::vector<Alarm> alarms;

    bool has(Alarm alarm) const;
};

// Fills the status of `reading` from an answer to Read Data. An answer that is not a whole
// 1032-byte "QV-Net" read-back, or names the module absent, leaves answered false with the
// window's message in failure. The module decoded is the one the window would show
// (module 1 on a single device).
void decodeReadingAnswer(std::span<const std::uint8_t> answer, int module, Reading& reading);

// Where and when one Read Data went, and how long its answer (or the whole wait) took.
struct ReadingRequest {
    std::chrono::system_clock::time_point sentAt;
    std::string address;
    std::uint16_t port = 0;
    int module = 1;
    double durationSeconds = 0;
};

// The reading of one Read Data: decoded from its answer, or without one (failure says why),
// with the alarms the thresholds raise. The command line and the window both take theirs so.
[[nodiscard]] Reading readingFromAnswer(const ReadingRequest& request, std::span<const std::uint8_t> answer,
                                        const AlarmThresholds& thresholds);
[[nodiscard]] Reading readingWithoutAnswer(const ReadingRequest& request, std::string_view failure,
                                           const AlarmThresholds& thresholds);

// The alarms a reading raises, in the order of Alarm. Without an answer only NoAnswer.
// A level the device does not state in dBuV (low, in error, switched off) is below any
// --min-level.
std::vector<Alarm> raisedAlarms(const Reading& reading, const AlarmThresholds& thresholds);

// ISO 8601 with milliseconds and the local offset: "2026-12-08T11:30:11.123+01:00".
std::string formatIsoTime(std::chrono::system_clock::time_point time);

} // namespace tervane::monitor
