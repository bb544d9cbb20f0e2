#pragma once
// The one way tervanectl prints JSON. Texts from files and arguments may hold bytes that are
// not UTF-8 (a raw argument, a folder name); such bytes become U+FFFD, so printing never
// throws and a script always receives a valid object.

#include <nlohmann/json.hpp>

#include <ostream>

namespace tervane::cli {

void printJson(std::ostream& out, const nlohmann::ordered_json& object);

} // namespace tervane::cli
