#pragma once
// A settings memory for people (decoded, with the raw word) and for programs (raw words
// under the field names).

#include "settings/SettingsSet.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <string_view>

namespace tervane::cli {

// The 13 field names, as the JSON keys use them.
std::string_view fieldName(settings::Field field);

nlohmann::ordered_json settingsJson(const settings::SettingsMemory& memory);

// The decoded value of one field, e.g. "474.250 MHz" or "Auto (6875 kS/s)".
std::string decodedField(const settings::SettingsMemory& memory, settings::Field field);

// One line per field "Name  decoded  (raw N)", then the comment (given as Windows-1252).
void printSettings(std::ostream& out, const settings::SettingsMemory& memory, std::string_view comment1252);

} // namespace tervane::cli
