/*
 * Formats the output of watch in two shapes, chosen by the json flag. One shape is a text line
 * with time, address, module, measured values, duration and alarms. The other is one JSON object
 * per event. Readings and late answers share address, port and module, and a late answer takes
 * them from the reading it is printed against. Both shapes flush at the end of each event, so each
 * line reaches a pipe as it happens.
 */
#include "cli/WatchOutput.h"

#include "cli/JsonOutput.h"

#include <cstdio>

namespace tervane::cli {

namespace {
constexpr int kMillisecondsPerSecond = 1000;

template <typename T>
nlohmann::ordered_json orNull(bool present, const T& value) {
    // A field that does not apply to the reading becomes JSON null rather than a stale value.
    return present ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}

std::string oneDecimal(double value) {
    char text[32];
    // Always one decimal: 55 prints "55.0".
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string milliseconds(double seconds) {
    // Rounds to the nearest millisecond: 0.0124 s gives 12.9, which becomes 12 ms, and 0.0126 s
    // gives 13.1, which becomes 13 ms.
    return std::to_string(static_cast<long>(seconds * kMillisecondsPerSecond + 0.5)) + " ms";
}

std::string alarmDetail(monitor::Alarm alarm, const monitor::AlarmThresholds& t) {
    std::string text(monitor::alarmText(alarm));
    // The threshold is appended only when one was set. For example, a limit of 60 adds " 60.0 C"
    // after the alarm text.
    if (alarm == monitor::Alarm::TemperatureAbove && t.maxTemperatureC)
        text += " " + oneDecimal(*t.maxTemperatureC) + " C";
    if (alarm == monitor::Alarm::LevelBelow && t.minLevelDbuv) text += " " + oneDecimal(*t.minLevelDbuv) + " dBuV";
    return text;
}
} // namespace

nlohmann::ordered_json readingJson(const monitor::Reading& r) {
    nlohmann::ordered_json j;
    j["event"] = "reading";
    j["time"] = monitor::formatIsoTime(r.time);
    j["address"] = r.address;
    j["port"] = r.port;
    j["module"] = r.module;
    j["answered"] = r.answered;
    // error is filled only for unanswered readings, and the measured fields only for answered
    // ones.
    j["error"] = orNull(!r.answered, r.failure);
    j["temperature_c"] = orNull(r.answered, r.temperatureC);
    j["rf_level_text"] = orNull(r.answered, r.rfLevelText);
    // The dBuV level can be missing even in an answer, so it also needs has_value. The 0.0
    // fallback then turns into null and is never written.
    j["rf_level_dbuv"] = orNull(r.answered && r.rfLevelDbuv.has_value(), r.rfLevelDbuv.value_or(0.0));
    j["qam_locked"] = orNull(r.answered, r.qamLocked);
    j["ts_input_state"] = orNull(r.answered, r.tsInputState);
    j["ts_input_text"] = orNull(r.answered, r.tsInputText);
    j["inserter_on"] = orNull(r.answered, r.inserterOn);
    j["inserter_text"] = orNull(r.answered, r.inserterText);
    j["duration_s"] = r.durationSeconds;
    nlohmann::ordered_json alarms = nlohmann::ordered_json::array();
    // In JSON the alarms appear as their names. The text line uses alarmDetail with the thresholds
    // instead. An empty list still prints as [].
    for (monitor::Alarm a : r.alarms) alarms.push_back(monitor::alarmName(a));
    j["alarms"] = alarms;
    return j;
}

void printReadingLine(std::ostream& out, const monitor::Reading& r, const monitor::AlarmThresholds& thresholds,
                      bool json) {
    if (json) {
        printJson(out, readingJson(r));
        out.flush(); // one line per reading, as it happens, also into a pipe
        return;
    }
    out << monitor::formatIsoTime(r.time) << "  " << r.address << ':' << r.port << "  QAM " << r.module << "  ";
    if (r.answered) {
        out << r.temperatureC << " C  " << r.rfLevelText << "  " << (r.qamLocked ? "Locked" : "Unlocked");
        // The TS input text and the inserter text are left out when they are empty.
        if (!r.tsInputText.empty()) out << "  " << r.tsInputText;
        if (!r.inserterText.empty()) out << "  " << r.inserterText;
    } else {
        out << r.failure;
    }
    out << "  " << milliseconds(r.durationSeconds);
    if (!r.alarms.empty()) {
        out << "  ALARM: ";
        for (std::size_t i = 0; i < r.alarms.size(); ++i)
            out << (i ? ", " : "") << alarmDetail(r.alarms[i], thresholds);
    }
    // endl flushes, so each text line appears as soon as its reading is made.
    out << std::endl;
}

void printLateLine(std::ostream& out, const monitor::Reading& of, const LateAnswer& late, bool json) {
    const auto now = late.noticedAt;
    // requestAnswered picks "repeated answer" over "late answer" in both shapes.
    const char* what = late.requestAnswered ? "repeated answer" : "late answer";
    if (json) {
        nlohmann::ordered_json j;
        j["event"] = late.requestAnswered ? "repeated_answer" : "late_answer";
        j["time"] = monitor::formatIsoTime(now);
        j["address"] = of.address;
        j["port"] = of.port;
        j["module"] = of.module;
        j["request_time"] = monitor::formatIsoTime(of.time);
        j["bytes"] = late.bytes;
        j["after_s"] = late.afterSeconds;
        printJson(out, j);
        out.flush();
        return;
    }
    out << monitor::formatIsoTime(now) << "  " << of.address << ':' << of.port << "  QAM " << of.module << "  " << what
        << " to the reading of " << monitor::formatIsoTime(of.time) << ": " << late.bytes << " bytes, "
        << milliseconds(late.afterSeconds) << " after the request, not used" << std::endl;
}

} // namespace tervane::cli
