/*
 * Checks parseSimCommandLine, which turns an argument list into SimOptions, an error text and a
 * help flag, together with the usage text from simUsage. One test passes every option at once and
 * compares each resulting field, and another checks the defaults under --help. A parametrised
 * suite feeds malformed argument lists that must each produce a non-empty error, and the last test
 * parses the comma list of --ignore-program.
 */
#include "sim/SimCommandLine.h"

#include <gtest/gtest.h>

using namespace tervane::sim;

TEST(SimCommandLine, TakesEveryOption) {
    const auto c = parseSimCommandLine({"--port",
                                        "0",
                                        "--type",
                                        "325",
                                        "--serial",
                                        "65535",
                                        "--version",
                                        "3.14",
                                        "--silent",
                                        "--wrong-head",
                                        "--wrong-size",
                                        "--delay",
                                        "250",
                                        "--duplicate",
                                        "--ts-file",
                                        "x.ts",
                                        "--ts-rate",
                                        "38000000",
                                        "--ts-id",
                                        "4660",
                                        "--null-share",
                                        "25",
                                        "--packet-size",
                                        "204",
                                        "--drop-every",
                                        "7",
                                        "--counters-near-wrap",
                                        "--pcr",
                                        "--reset-silence",
                                        "100",
                                        "--max-stream",
                                        "500"});
    // An empty error means the whole list was accepted; otherwise the field checks below would be
    // meaningless.
    ASSERT_EQ(c.error, "");
    const SimOptions& o = c.options;
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.typeCode, 325);
    EXPECT_EQ(o.serial, 65535);
    // "3.14" splits at the dot into major 3 and minor 14.
    EXPECT_EQ(o.versionMajor, 3);
    EXPECT_EQ(o.versionMinor, 14);
    // The four misbehaviour flags take no value, so each is followed directly by the next option.
    EXPECT_TRUE(o.misbehaviour.silent && o.misbehaviour.wrongHead && o.misbehaviour.wrongSize &&
                o.misbehaviour.duplicate);
    EXPECT_EQ(o.misbehaviour.delayMs, 250);
    EXPECT_EQ(o.stream.tsFile, "x.ts");
    EXPECT_EQ(o.stream.bitRate, 38000000);
    EXPECT_EQ(o.stream.tsId, 4660);
    EXPECT_EQ(o.stream.nullSharePercent, 25);
    EXPECT_EQ(o.stream.packetSize, 204);
    EXPECT_EQ(o.stream.dropEvery, 7);
    EXPECT_TRUE(o.stream.countersNearWrap);
    EXPECT_TRUE(o.pcrVariant);
    EXPECT_EQ(o.resetSilenceMs, 100);
    EXPECT_EQ(o.stream.maxDurationMs, 500);
}

TEST(SimCommandLine, DefaultsAndHelp) {
    // --help sets the help flag while the options keep their defaults.
    const auto c = parseSimCommandLine({"--help"});
    EXPECT_TRUE(c.help);
    // Defaults: port 56788 and 3000 ms of reset silence.
    EXPECT_EQ(c.options.port, 56788);
    EXPECT_EQ(c.options.resetSilenceMs, 3000);
    // The usage text must list the counters-near-wrap option.
    EXPECT_NE(simUsage().find("--counters-near-wrap"), std::string::npos);
}

// Each parameter is a complete argument list given to the parser.
class SimCommandLineRefuses : public ::testing::TestWithParam<std::vector<std::string>> {};

// Only a non-empty error is required; its wording is not checked.
TEST_P(SimCommandLineRefuses, BadArguments) { EXPECT_NE(parseSimCommandLine(GetParam()).error, ""); }

// Cases: a port above 65535, options missing their value, non-digits in a number, a version
// without a minor or with a minor of 256, packet size 200, a null share of 101, a rate of 100, a
// negative delay, two --bind values and a --bind with none, --ignore-program without a list, with
// an unknown field or with an empty last entry, and an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Each, SimCommandLineRefuses,
    ::testing::Values(std::vector<std::string>{"--port", "65536"}, std::vector<std::string>{"--port"},
                      std::vector<std::string>{"--type", "3x"}, std::vector<std::string>{"--version", "3"},
                      std::vector<std::string>{"--version", "3.256"}, std::vector<std::string>{"--packet-size", "200"},
                      std::vector<std::string>{"--null-share", "101"}, std::vector<std::string>{"--ts-rate", "100"},
                      std::vector<std::string>{"--delay", "-1"}, std::vector<std::string>{"--ts-file"},
                      std::vector<std::string>{"--bind", "10.201.36.101"},
                      std::vector<std::string>{"--bind", "127.0.0"}, std::vector<std::string>{"--bind"},
                      std::vector<std::string>{"--ignore-program"},
                      std::vector<std::string>{"--ignore-program", "rf,bogus"},
                      std::vector<std::string>{"--ignore-program", "rf,"}, std::vector<std::string>{"--bogus"}));

TEST(SimCommandLine, IgnoreProgramTakesAListOfFields) {
    // The list keeps the order given, symbolrate then rf, and options after it are still parsed.
    const auto c = parseSimCommandLine({"--ignore-program", "symbolrate,rf", "--port", "0"});
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.options.misbehaviour.ignoredProgramFields,
              (std::vector<tervane::config::ProgrammedField>{tervane::config::ProgrammedField::SymbolRate,
                                                             tervane::config::ProgrammedField::RfFrequency}));
    EXPECT_EQ(c.options.port, 0);
}
