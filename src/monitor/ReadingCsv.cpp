/*
 * Turns monitor readings into CSV text. The header and each line are built from the same column
 * order. readingCsvLine formats one Reading into escaped fields, joins them with commas and ends
 * the line with CR LF. A reading without an answer leaves its status columns empty.
 */
#include "monitor/ReadingCsv.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace tervane::monitor {

namespace {
// Both the header and every reading line end with this, so a file is CR LF throughout.
constexpr std::string_view kLineEnd = "\r\n";
// The column order here must match the order of the fields vector in readingCsvLine; a new column
// has to be added in both places at the same position.
constexpr std::string_view kHeader = "time,address,port,module,answered,error,temperature_c,rf_level_text,"
                                     "rf_level_dbuv,qam_locked,ts_input_state,ts_input_text,inserter_on,"
                                     "inserter_text,alarms";

std::string field(std::string_view text) {
    // Text with no comma, quote, CR or LF is written as it stands. Otherwise it is wrapped in
    // quotes and each quote is doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string boolean(bool value) { return value ? "true" : "false"; }

// The shortest text that reads back as the same number, as the JSON lines write it.
std::string number(double value) {
    // to_chars without a format writes the shortest form that reads back exactly, e.g. 47.5 gives
    // "47.5"; the text ends at result.ptr, not at a terminator.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// A comma goes before every field except the first, so an empty vector leaves the line unchanged.
void join(std::string& line, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        line += fields[i];
    }
}
} // namespace

std::string readingCsvHeader() { return std::string(kHeader) + std::string(kLineEnd); }

std::string readingCsvLine(const Reading& r) {
    std::string alarms;
    for (Alarm a : r.alarms) {
        if (!alarms.empty()) alarms += ';';
        alarms += alarmName(a);
    }
    // If there is no answer, the error column carries the failure and the status columns are
    // empty. If there is an answer, the error is empty and rf_level_dbuv is still empty when the
    // level had no dBuV value. The alarms column is written in both cases.
    const bool a = r.answered;
    const std::vector<std::string> fields = {
        formatIsoTime(r.time),
        field(r.address),
        std::to_string(r.port),
        std::to_string(r.module),
        boolean(a),
        a ? "" : field(r.failure),
        a ? std::to_string(r.temperatureC) : "",
        a ? field(r.rfLevelText) : "",
        a && r.rfLevelDbuv ? number(*r.rfLevelDbuv) : "",
        a ? boolean(r.qamLocked) : "",
        a ? std::to_string(r.tsInputState) : "",
        a ? field(r.tsInputText) : "",
        a ? boolean(r.inserterOn) : "",
        a ? field(r.inserterText) : "",
        alarms,
    };
    std::string line;
    join(line, fields);
    return line + std::string(kLineEnd);
}

} // namespace tervane::monitor
