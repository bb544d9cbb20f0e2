// Every misbehaviour of the simulated device against every device command: the exit status
// and message the manual gives, and a store that only a successful read may change. A
// silent device and the first wrong answers are in DeviceCommandsTest; the rest is here.

#include "CliHarness.h"
#include "sim/SimulatedDevice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tervane;
using namespace tervane::clitest;

namespace {

constexpr const char* kNotReceived = "Device answer not received !";
constexpr const char* kUnknown = "Unknown Message !";
constexpr const char* kAborted = "Device Programming process aborted !";
constexpr const char* kSizeError = "Unknown message ! (Size Error)";
constexpr const char* kReadNotReceived = "Not found device !   Device answer not received !";
constexpr int kLateMs = 700; // beyond every wait but reset's

struct Row {
    std::vector<std::string> command;
    int status;
    const char* message; // in stderr; nullptr: success
};

// Sets up a store, runs each row against a fresh device with the misbehaviour, each from a
// local port of its own (a late answer never reaches the next row), and checks the store.
void runTable(const sim::Misbehaviour& misbehaviour, const std::vector<Row>& rows) {
    testsupport::TempDir folder;
    ASSERT_EQ(runTervanectl({"--workdir", folder.path(), "set", "--memory", "3", "symbolrate=6900"}).exitStatus, 0);
    std::vector<std::uint8_t> store = testsupport::readBytes(folder.file("QAMdata.dta"));
    for (const Row& row : rows) {
        sim::SimOptions options;
        options.port = 0;
        options.misbehaviour = misbehaviour;
        sim::SimulatedDevice device(options);
        ASSERT_TRUE(device.start());
        std::vector<std::string> args = loopbackOptions(device.port());
        args.insert(args.end(), {"--workdir", folder.path()});
        args.insert(args.end(), row.command.begin(), row.command.end());
        const RunResult r = runTervanectl(args);
        const std::string what = row.command[0];
        EXPECT_EQ(r.exitStatus, row.status) << what << ": " << r.err;
        if (row.message) {
            EXPECT_NE(r.err.find(row.message), std::string::npos) << what << ": " << r.err;
            EXPECT_TRUE(r.out.empty()) << what << ": " << r.out;
        }
        if (what == "read" && row.status == 0) {
            store = testsupport::readBytes(folder.file("QAMdata.dta")); // the read-back went into memory 0
            continue;
        }
        EXPECT_EQ(testsupport::readBytes(folder.file("QAMdata.dta")), store) << what << " changed the store";
    }
}

const std::vector<std::string> kQuery{"query"}, kInput{"input", "2"}, kStore{"store-input"}, kTsOff{"ts-off"},
    kRead{"read"}, kProgram{"program", "--memory", "1"}, kSample{"sample"};

} // namespace

TEST(MisbehaviourTable, WrongHeadIsAnUnknownMessageOrAnAbortAndNeverSuccess) {
    sim::Misbehaviour m;
    m.wrongHead = true;
    runTable(m, {{kInput, 1, kUnknown},
                 {kStore, 1, kUnknown},
                 {kTsOff, 1, kUnknown},
                 {kRead, 1, kUnknown},
                 {kProgram, 1, kAborted},
                 {kSample, 1, kNotReceived}});
}

TEST(MisbehaviourTable, OneByteTooManyPassesTheStatusReplyButNotTheReadBackOrTheAcknowledgement) {
    // The status reply is checked for its least length only, as the window reads it.
    sim::Misbehaviour m;
    m.wrongSize = true;
    runTable(m, {{kQuery, 0, nullptr},
                 {kInput, 0, nullptr},
                 {kStore, 0, nullptr},
                 {kTsOff, 0, nullptr},
                 {kRead, 1, kSizeError},
                 {kSample, 1, kNotReceived}});
}

TEST(MisbehaviourTable, AnAnswerAfterTheWaitIsNoAnswer) {
    sim::Misbehaviour m;
    m.delayMs = kLateMs;
    runTable(m, {{kQuery, 1, kNotReceived},
                 {kInput, 1, kNotReceived},
                 {kStore, 1, kNotReceived},
                 {kTsOff, 1, kNotReceived},
                 {kRead, 1, kReadNotReceived},
                 {kProgram, 1, kReadNotReceived},
                 {kSample, 1, kNotReceived}});
}

TEST(MisbehaviourTable, ADuplicatedAnswerIsTakenOnce) {
    sim::Misbehaviour m;
    m.duplicate = true;
    runTable(m, {{kQuery, 0, nullptr},
                 {kInput, 0, nullptr},
                 {kStore, 0, nullptr},
                 {kTsOff, 0, nullptr},
                 {kRead, 0, nullptr},
                 {kProgram, 0, nullptr},
                 {kSample, 0, nullptr}});
}

// The stream's faults against sample: dropped datagrams, counters that wrap within the
// sample, 204-byte packets. Each is analysed (exit 0) with the right format and a data rate
// that the faults do not bend; how much is discarded depends on the machine's load as well.
TEST(MisbehaviourTable, StreamFaultsAreAnalysedWithTheRightFormatAndRate) {
    struct StreamRow {
        const char* name;
        sim::StreamOptions stream;
        int packetSize;
    };
    sim::StreamOptions dropping, wrapping, wide;
    dropping.dropEvery = 5;
    wrapping.countersNearWrap = true;
    wide.packetSize = 204;
    double referenceRate = 0;
    for (const StreamRow& row :
         {StreamRow{"plain", {}, 188}, StreamRow{"drop every 5th", dropping, 188},
          StreamRow{"counters near wrap", wrapping, 188}, StreamRow{"204-byte packets", wide, 204}}) {
        sim::SimOptions options;
        options.port = 0;
        options.stream = row.stream;
        sim::SimulatedDevice device(options);
        ASSERT_TRUE(device.start());
        testsupport::TempDir folder;
        std::vector<std::string> args = loopbackOptions(device.port());
        args.insert(args.end(), {"--workdir", folder.path(), "--json", "sample"});
        const RunResult r = runTervanectl(args);
        ASSERT_EQ(r.exitStatus, 0) << row.name << ": " << r.err;
        const auto j = r.json();
        EXPECT_EQ(j["packet_size"], row.packetSize) << row.name;
        EXPECT_GT(j["packets"].get<int>(), 0) << row.name;
        const double rate = j["bit_rate"].get<double>();
        if (referenceRate == 0) referenceRate = rate;
        EXPECT_LT(std::abs(rate - referenceRate) / referenceRate, 0.01) << row.name << ": " << rate;
        EXPECT_FALSE(device.streaming()) << row.name;
    }
}
