// tervanectl watch against simulated controllers on 127.0.0.2 and 127.0.0.3: drifting,
// silent and late devices, the alarms each reading raises and the exit statuses.

#include "CliHarness.h"
#include "sim/SimulatedDevice.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

using namespace tervane;
using namespace tervane::clitest;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

constexpr std::uint32_t kSecondDevice = 0x7F000002; // 127.0.0.2
constexpr std::uint32_t kThirdDevice = 0x7F000003;  // 127.0.0.3
// With this seed the until-alarm test expects "unlocked" alone as the first alarm.
constexpr std::uint64_t kSeedWithEarlyUnlock = 3;   // its 4th reading is unlocked

// The optional tune callback adjusts the options before start. Returns nullptr if the simulator
// cannot start on that address.
std::unique_ptr<sim::SimulatedDevice> startDevice(std::uint32_t address, void (*tune)(sim::SimOptions&) = nullptr) {
    sim::SimOptions options;
    options.port = 0;
    options.bindAddress = address;
    if (tune) tune(options);
    auto device = std::make_unique<sim::SimulatedDevice>(options);
    if (!device->start()) return nullptr;
    return device;
}

// Picks a fresh local port on each call. "--json" and "watch" come last so the caller's watch
// options can follow the subcommand.
std::vector<std::string> watchOptions(const std::string& address, std::uint16_t port, const std::string& workdir) {
    return {"--address",    address,
            "--port",       std::to_string(port),
            "--local-port", std::to_string(freeLoopbackPort()),
            "--workdir",    workdir,
            "--json",       "watch"};
}

// One JSON object per output line. json::parse throws on any line that is not JSON, which fails
// the test.
std::vector<json> lines(const std::string& out) {
    std::vector<json> all;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) all.push_back(json::parse(line));
    return all;
}

// at() throws when a line has no "alarms" member.
std::vector<std::string> alarmsOf(const json& line) { return line.at("alarms").get<std::vector<std::string>>(); }

bool hasAlarm(const json& line, const std::string& name) {
    const auto a = alarmsOf(line);
    return std::find(a.begin(), a.end(), name) != a.end();
}

class Watch : public ::testing::Test {
protected:
    // The test's own arguments are appended after "watch".
    RunResult watch(const sim::SimulatedDevice& device, const std::string& address, std::vector<std::string> args) {
        std::vector<std::string> all = watchOptions(address, device.port(), m_folder.path());
        all.insert(all.end(), args.begin(), args.end());
        return runTervanectl(all);
    }
    testsupport::TempDir m_folder;
};

void drift(sim::SimOptions& o) {
    o.drift.enabled = true;
    o.drift.seed = kSeedWithEarlyUnlock;
}

TEST_F(Watch, DriftingDeviceGivesOneLinePerReadingWithTheAlarmsItsValuesRaise) {
    auto device = startDevice(kSecondDevice, drift);
    ASSERT_TRUE(device);
    const RunResult r =
        watch(*device, "127.0.0.2", {"--count", "12", "--interval", "0.1", "--max-temp", "40", "--min-level", "115"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto readings = lines(r.out);
    ASSERT_EQ(readings.size(), 12u);
    int unlocked = 0;
    std::set<int> temperatures;
    for (const json& j : readings) {
        EXPECT_EQ(j["event"], "reading");
        EXPECT_EQ(j["address"], "127.0.0.2");
        EXPECT_EQ(j["module"], 1);
        EXPECT_TRUE(j["answered"].get<bool>());
        EXPECT_NE(j["time"].get<std::string>().find('T'), std::string::npos);
        const int t = j["temperature_c"];
        temperatures.insert(t);
        EXPECT_EQ(hasAlarm(j, "temperature_above"), t > 40) << j.dump();
        EXPECT_EQ(hasAlarm(j, "unlocked"), !j["qam_locked"].get<bool>()) << j.dump();
        EXPECT_EQ(hasAlarm(j, "level_below"), j["rf_level_dbuv"].get<double>() < 115.0) << j.dump();
        EXPECT_FALSE(hasAlarm(j, "no_answer"));
        // Answered readings stay under 0.3 s; the silent test expects at least 0.29 s when no
        // answer comes.
        EXPECT_LT(j["duration_s"].get<double>(), 0.3);
        unlocked += j["qam_locked"].get<bool>() ? 0 : 1;
    }
    // Seed 3 is unlocked on its 4th reading, so at least one of the 12 readings must be unlocked.
    EXPECT_GE(unlocked, 1);
    EXPECT_GE(temperatures.size(), 2u) << "the temperature wanders";
    // 12 readings must mean exactly 12 requests received.
    EXPECT_EQ(device->received().size(), 12u) << "one request per reading, never two at once";
}

TEST_F(Watch, SameSeedGivesTheSameReadingsAndUntilAlarmStopsAtTheFirstAlarm) {
    auto first = startDevice(kSecondDevice, drift);
    auto second = startDevice(kThirdDevice, drift);
    ASSERT_TRUE(first && second);
    // The same seed on two different addresses must produce identical readings and alarms.
    const RunResult a = watch(*first, "127.0.0.2", {"--count", "6", "--interval", "0.1"});
    const RunResult b = watch(*second, "127.0.0.3", {"--count", "6", "--interval", "0.1"});
    ASSERT_EQ(a.exitStatus, 0) << a.err;
    ASSERT_EQ(b.exitStatus, 0) << b.err;
    const auto la = lines(a.out);
    const auto lb = lines(b.out);
    ASSERT_EQ(la.size(), lb.size());
    for (std::size_t i = 0; i < la.size(); ++i)
        for (const char* key : {"temperature_c", "rf_level_dbuv", "qam_locked", "alarms"})
            EXPECT_EQ(la[i][key], lb[i][key]);

    // A fresh device with the same seed and no count: --until-alarm stops at the first alarm,
    // "unlocked" alone, with exit 1. Every earlier line has an empty alarm list.
    auto third = startDevice(kSecondDevice, drift);
    ASSERT_TRUE(third);
    const RunResult u = watch(*third, "127.0.0.2", {"--interval", "0.1", "--until-alarm"});
    EXPECT_EQ(u.exitStatus, 1) << u.err;
    const auto lu = lines(u.out);
    ASSERT_FALSE(lu.empty());
    EXPECT_EQ(alarmsOf(lu.back()), std::vector<std::string>{"unlocked"});
    for (std::size_t i = 0; i + 1 < lu.size(); ++i) EXPECT_TRUE(alarmsOf(lu[i]).empty());
}

TEST_F(Watch, SilentDeviceRaisesNoAnswerAndStillEndsWithZeroAtTheCount) {
    auto device = startDevice(kThirdDevice, [](sim::SimOptions& o) { o.misbehaviour.silent = true; });
    ASSERT_TRUE(device);
    const RunResult r = watch(*device, "127.0.0.3", {"--count", "2", "--interval", "0.1"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto readings = lines(r.out);
    ASSERT_EQ(readings.size(), 2u);
    for (const json& j : readings) {
        EXPECT_FALSE(j["answered"].get<bool>());
        EXPECT_EQ(j["error"], "Not found device !   Device answer not received !");
        EXPECT_TRUE(j["temperature_c"].is_null());
        EXPECT_EQ(alarmsOf(j), std::vector<std::string>{"no_answer"});
        EXPECT_GE(j["duration_s"].get<double>(), 0.29);
    }
    // With --until-alarm, the first no_answer ends the run after a single line with exit 1.
    const RunResult u = watch(*device, "127.0.0.3", {"--interval", "0.1", "--until-alarm"});
    EXPECT_EQ(u.exitStatus, 1);
    EXPECT_EQ(lines(u.out).size(), 1u);
}

TEST_F(Watch, LateAnswerIsReportedAndNeverTakenForTheNextReading) {
    // 400 ms delay with a 0.6 s interval: each answer arrives after its reading has given up but
    // before the next request. It is reported as its own late_answer event carrying the 1,032
    // answer bytes.
    auto device = startDevice(kSecondDevice, [](sim::SimOptions& o) { o.misbehaviour.delayMs = 400; });
    ASSERT_TRUE(device);
    const RunResult r = watch(*device, "127.0.0.2", {"--count", "3", "--interval", "0.6"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    int readings = 0;
    int late = 0;
    for (const json& j : lines(r.out)) {
        if (j["event"] == "reading") {
            ++readings;
            EXPECT_FALSE(j["answered"].get<bool>()) << "a late answer must not count for a reading";
        } else {
            EXPECT_EQ(j["event"], "late_answer");
            EXPECT_EQ(j["bytes"], 1032);
            EXPECT_GE(j["after_s"].get<double>(), 0.39);
            ++late;
        }
    }
    EXPECT_EQ(readings, 3);
    EXPECT_EQ(late, 3) << r.out;
}

TEST_F(Watch, CtrlCEndsAnEndlessWatchWithZero) {
    auto device = startDevice(kSecondDevice);
    ASSERT_TRUE(device);
    // Without --count the watch runs until it is signalled.
    testsupport::ChildProcess child(TERVANECTL_PATH, watchOptions("127.0.0.2", device->port(), m_folder.path()));
    ASSERT_TRUE(child.started());
    // Waiting for the first reading makes sure the loop is running before SIGINT is sent.
    const auto first = child.readLine(5000ms);
    ASSERT_TRUE(first);
    EXPECT_TRUE(json::parse(*first)["answered"].get<bool>());
    EXPECT_EQ(child.stop(SIGINT, 5000ms), 0);
}

TEST_F(Watch, RefusesAnIntervalOutOfRange) {
    auto device = startDevice(kSecondDevice);
    ASSERT_TRUE(device);
    // An interval of 0 and a count of 0 are each refused with exit 2.
    EXPECT_EQ(watch(*device, "127.0.0.2", {"--interval", "0"}).exitStatus, 2);
    EXPECT_EQ(watch(*device, "127.0.0.2", {"--count", "0"}).exitStatus, 2);
}

} // namespace
