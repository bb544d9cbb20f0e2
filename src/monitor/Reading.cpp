/*
 * Turns Read Data answers into Reading records with their alarms. readingFromAnswer and
 * readingWithoutAnswer both start from the request's time, address, port, module and duration. The
 * first then decodes the answer, checking size and head before running config::DecodeReadback on a
 * scratch settings set; the second stores the given failure. raisedAlarms runs last, on the filled
 * reading. formatIsoTime renders timestamps in local time with the UTC offset.
 */
#include "monitor/Reading.h"

#include "config/Readback.h"
#include "link/Datagrams.h"
#include "link/StatusReply.h"
#include "settings/SettingsSet.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <memory>

namespace tervane::monitor {

namespace {
// Both arrays are indexed by the Alarm's underlying value, so their order must follow the enum's
// order.
constexpr std::array<std::string_view, kAlarmCount> kAlarmNames = {"no_answer", "unlocked", "ts_input_error",
                                                                   "temperature_above", "level_below"};
constexpr std::array<std::string_view, kAlarmCount> kAlarmTexts = {"no answer", "unlocked", "TS input error",
                                                                   "temperature above", "level below"};
constexpr std::string_view kSizeErrorMessage = "Unknown message ! (Size Error)";
constexpr std::string_view kUnknownMessage = "Unknown Message !";
constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
} // namespace

std::string_view alarmName(Alarm alarm) { return kAlarmNames[static_cast<std::size_t>(alarm)]; }
std::string_view alarmText(Alarm alarm) { return kAlarmTexts[static_cast<std::size_t>(alarm)]; }

bool Reading::has(Alarm alarm) const { return std::find(alarms.begin(), alarms.end(), alarm) != alarms.end(); }

void decodeReadingAnswer(std::span<const std::uint8_t> answer, int module, Reading& reading) {
    // answered is reset first, so every early return leaves it false. module is set so that
    // failures still name the module asked for.
    reading.answered = false;
    reading.module = module;
    if (answer.size() != link::kReadbackSize) {
        // For example, a 1000-byte answer gives "Unknown message ! (Size Error): 1000 bytes".
        reading.failure = std::string(kSizeErrorMessage) + ": " + std::to_string(answer.size()) + " bytes";
        return;
    }
    if (!link::hasHead(answer)) {
        reading.failure = std::string(kUnknownMessage);
        return;
    }
    // The decode writes memory 0 of a settings set; a scratch set keeps the caller's untouched.
    const auto scratch = std::make_unique<settings::SettingsSet>();
    config::ReadbackInputs inputs;
    inputs.answer = answer;
    inputs.module = module;
    inputs.working = scratch.get();
    const config::ReadbackResult r = config::DecodeReadback(inputs);
    if (r.moduleMissing) {
        // For example, module 3 gives "QAM Module - 3 not found !".
        reading.failure = "QAM Module - " + std::to_string(module) + " not found !";
        return;
    }
    reading.answered = true;
    reading.failure.clear();
    // The decoded module replaces the requested one, so the reading names the module whose block
    // was actually decoded.
    reading.module = r.module;
    reading.typeIndex = r.typeIndex;
    reading.quad = r.quad;
    reading.temperatureC = r.temperature;
    reading.rfLevelText = r.rfLevelText;
    reading.rfLevelDbuv = r.rfLevelDbuv;
    reading.rfOutputOn = r.rfOutputOn;
    reading.qamLocked = r.qamLocked;
    reading.tsInputState = r.tsInputState;
    // Empty when the decode gives no label text.
    reading.tsInputText = r.tsInputLabelText.value_or("");
    reading.inserterOn = r.inserterOn;
    reading.inserterText = r.inserterLabelText.value_or("");
}

namespace {
Reading startedReading(const ReadingRequest& request) {
    Reading r;
    r.time = request.sentAt;
    r.address = request.address;
    r.port = request.port;
    r.module = request.module;
    r.durationSeconds = request.durationSeconds;
    return r;
}
} // namespace

Reading readingFromAnswer(const ReadingRequest& request, std::span<const std::uint8_t> answer,
                          const AlarmThresholds& thresholds) {
    Reading r = startedReading(request);
    decodeReadingAnswer(answer, request.module, r);
    r.alarms = raisedAlarms(r, thresholds);
    return r;
}

Reading readingWithoutAnswer(const ReadingRequest& request, std::string_view failure,
                             const AlarmThresholds& thresholds) {
    Reading r = startedReading(request);
    r.failure = std::string(failure);
    r.alarms = raisedAlarms(r, thresholds);
    return r;
}

// The checks run in the order of Alarm, so the list keeps that order. For example, an unlocked
// module whose level is absent while a minimum is set gives Unlocked then LevelBelow.
std::vector<Alarm> raisedAlarms(const Reading& reading, const AlarmThresholds& thresholds) {
    if (!reading.answered) return {Alarm::NoAnswer};
    std::vector<Alarm> alarms;
    if (!reading.qamLocked) alarms.push_back(Alarm::Unlocked);
    if (reading.tsInputState == kTsInputErrorState) alarms.push_back(Alarm::TsInputError);
    // The comparison is strict: with a maximum of 60, a reading of 61 raises the alarm and a
    // reading of 60 does not.
    if (thresholds.maxTemperatureC && reading.temperatureC > *thresholds.maxTemperatureC)
        alarms.push_back(Alarm::TemperatureAbove);
    if (thresholds.minLevelDbuv && (!reading.rfLevelDbuv || *reading.rfLevelDbuv < *thresholds.minLevelDbuv))
        alarms.push_back(Alarm::LevelBelow);
    return alarms;
}

std::string formatIsoTime(std::chrono::system_clock::time_point time) {
    const auto since = time.time_since_epoch();
    // floor instead of truncation keeps millis in 0..999 for times before the epoch as well.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since - seconds).count();
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is in seconds east of UTC. For example, -16200 gives -270 minutes, which prints as
    // "-04:30".
    const long offsetMinutes = local.tm_gmtoff / kSecondsPerMinute;
    const long absMinutes = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis),
                  offsetMinutes < 0 ? '-' : '+', absMinutes / kMinutesPerHour, absMinutes % kMinutesPerHour);
    return text;
}

} // namespace tervane::monitor
