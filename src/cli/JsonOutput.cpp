/*
 * Prints each JSON object compactly on one line, with invalid UTF-8 replaced.
 */
#include "cli/JsonOutput.h"

namespace tervane::cli {

void printJson(std::ostream& out, const nlohmann::ordered_json& object) {
    out << object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

} // namespace tervane::cli
