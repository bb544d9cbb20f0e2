// The JSON lines of watch and discover go through the one printer: texts that are not UTF-8
// (a damaged device label, a stray byte in an address) come out as U+FFFD inside a valid
// object instead of an exception that ends the command without output.
#include "cli/DiscoverCommand.h"
#include "cli/WatchOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

using namespace tervane;

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

// Every line of the output as a parsed object; fails the test on a line that is not JSON.
std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        try {
            out.push_back(nlohmann::json::parse(line));
        } catch (const nlohmann::json::exception& e) {
            ADD_FAILURE() << "not JSON: " << e.what() << " in: " << line;
        }
    }
    return out;
}

} // namespace

TEST(JsonText, WatchLinesStayValidJsonWithBytesThatAreNotUtf8) {
    monitor::Reading r;
    r.address = "127.0.0.1\xff";
    r.port = 56788;
    r.failure = "Not found device !\xe4\xc3";
    r.rfLevelText = "\x80\x81";
    std::ostringstream out;
    cli::printReadingLine(out, r, {}, true);
    cli::LateAnswer late;
    late.bytes = 1032;
    cli::printLateLine(out, r, late, true);

    const auto lines = jsonLines(out.str());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["address"], std::string("127.0.0.1") + kReplacement);
    EXPECT_NE(lines[0]["error"].get<std::string>().find(kReplacement), std::string::npos);
    EXPECT_EQ(lines[1]["event"], "late_answer");
    EXPECT_EQ(lines[1]["address"], std::string("127.0.0.1") + kReplacement);
}

TEST(JsonText, DiscoveryObjectStaysValidJsonWithBytesThatAreNotUtf8) {
    link::DiscoveredDevice d;
    d.address = "127.0.0.\xfe";
    d.knownHead = false;
    d.size = 6;
    std::ostringstream out;
    cli::printDiscoveryJson(out, {{"127.0.\xff.", 2, 3}, 56788, 2, 0}, {d});

    const auto lines = jsonLines(out.str());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["prefix"], std::string("127.0.") + kReplacement + ".");
    ASSERT_EQ(lines[0]["devices"].size(), 1u);
    EXPECT_EQ(lines[0]["devices"][0]["address"], std::string("127.0.0.") + kReplacement);
    EXPECT_EQ(lines[0]["devices"][0]["wrong_head"], true);
}
