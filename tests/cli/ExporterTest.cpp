// tervanectl exporter against simulated controllers on 127.0.0.2 and 127.0.0.3: /metrics read
// as the exposition format and checked value by value, and the exit statuses of bad input.

#include "CliHarness.h"
#include "MetricsText.h"
#include "monitor/Reading.h"
#include "sim/DeviceModel.h"
#include "sim/SimRequest.h"
#include "sim/SimulatedDevice.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace tervane;
using namespace tervane::clitest;
using namespace std::chrono_literals;

namespace {

// Port 0 lets the simulator bind any free port, which is read back later with port().
sim::SimOptions driftingQuad() {
    sim::SimOptions o;
    o.port = 0;
    o.bindAddress = 0x7F000002;
    o.typeCode = 324;
    o.serial = 4711;
    o.versionMajor = 3;
    o.versionMinor = 9;
    o.drift = {true, 5};
    return o;
}

// What the drifting device answers to its first Read Data, decoded for one module.
monitor::Reading firstReading(int module) {
    // A separate DeviceModel built from the same options answers a Read Data request directly,
    // with no socket. This gives the values the running simulator is expected to report on its
    // first poll.
    sim::DeviceModel model(driftingQuad());
    const std::vector<std::uint8_t> request = {'Q', 'V', '-', 'N', 'e', 't', 0x09, 0x07, ' ',
                                               'R', 'e', 'a', 'd', ' ', 'D', 'a',  't',  'a'};
    const sim::DeviceOutcome outcome = model.handle(sim::classifyRequest(request), request);
    monitor::Reading r;
    // When the model gives no answer, r stays default-constructed; the test then asserts that
    // answered is set.
    if (outcome.answer) monitor::decodeReadingAnswer(*outcome.answer, module, r);
    return r;
}

class Exporter : public ::testing::Test {
protected:
    void SetUp() override {
        m_drifting = std::make_unique<sim::SimulatedDevice>(driftingQuad());
        sim::SimOptions silent;
        silent.port = 0;
        silent.bindAddress = 0x7F000003;
        silent.misbehaviour.silent = true;
        m_silent = std::make_unique<sim::SimulatedDevice>(silent);
        // Both simulators must be up before the exporter starts, or its first poll of the quad
        // would fail.
        ASSERT_TRUE(m_drifting->start() && m_silent->start());
    }

    // Starts the exporter; returns its HTTP port, 0 when it did not say.
    int startExporter(const std::string& interval) {
        m_exporter = std::make_unique<testsupport::ChildProcess>(
            TERVANECTL_PATH,
            std::vector<std::string>{"exporter", "--listen", "127.0.0.1:0", "--interval", interval, "--device",
                                     "quad=127.0.0.2:" + std::to_string(m_drifting->port()), "--device",
                                     "mute=127.0.0.3:" + std::to_string(m_silent->port()) + "/1"});
        // Waits at most 5 s for that line; with no line, 0 is returned and the test's ASSERT_GT
        // fails.
        const auto line = m_exporter->readLine(5000ms);
        if (!line) return 0;
        const auto at = line->find("127.0.0.1:");
        return at == std::string::npos ? 0 : std::stoi(line->substr(at + 10));
    }

    // Scrapes until the predicate holds (bounded).
    template <typename Predicate>
    Metrics scrapeUntil(int port, Predicate done) {
        Metrics m;
        // 50 tries 100 ms apart, about 5 s in all. If the predicate never holds, the last parsed
        // scrape is returned anyway, so the assertions that follow show the actual values.
        for (int i = 0; i < 50; ++i) {
            if (const auto text = fetchMetrics(port)) {
                m = parseMetrics(*text);
                if (done(m)) return m;
            }
            std::this_thread::sleep_for(100ms);
        }
        return m;
    }

    std::unique_ptr<sim::SimulatedDevice> m_drifting;
    std::unique_ptr<sim::SimulatedDevice> m_silent;
    std::unique_ptr<testsupport::ChildProcess> m_exporter;
};

TEST_F(Exporter, MetricsCarryTheFirstReadingOfEveryModuleAndTheSilentDeviceIsDown) {
    // With a 60 s interval only the first poll happens within the test, so each value can be
    // compared with firstReading exactly.
    const int port = startExporter("60"); // one poll in the test's time: the values stay put
    ASSERT_GT(port, 0);
    // Waits until the quad has an up sample and the silent device has at least one failed read.
    const Metrics m = scrapeUntil(port, [](const Metrics& s) {
        return s.value("tervane_up{device=\"quad\"}") &&
               s.value("tervane_read_failures_total{device=\"mute\"}").value_or(0) >= 1;
    });
    ASSERT_TRUE(m.error.empty()) << m.error;
    EXPECT_EQ(m.value("tervane_up{device=\"quad\"}"), 1.0);
    EXPECT_EQ(m.value("tervane_up{device=\"mute\"}"), 0.0);
    EXPECT_EQ(m.value("tervane_read_failures_total{device=\"quad\"}"), 0.0);
    EXPECT_EQ(m.value("tervane_read_failures_total{device=\"mute\"}"), 1.0);
    EXPECT_EQ(m.types.at("tervane_read_failures_total"), "counter");
    EXPECT_EQ(m.types.at("tervane_up"), "gauge");
    // The silent device's read lasts at least 0.29 s before it counts as failed, while the
    // answering quad's read stays below that.
    EXPECT_GE(m.value("tervane_read_duration_seconds{device=\"mute\"}").value_or(0), 0.29);
    EXPECT_LT(m.value("tervane_read_duration_seconds{device=\"quad\"}").value_or(1), 0.29);
    // versionMinor 9 appears as "3.09": the minor part has two digits.
    EXPECT_EQ(m.value("tervane_device_info{device=\"quad\",type=\"324\",model=\"QV-324\",serial=\"4711\",controller_"
                      "version=\"3.09\"}"),
              1.0);
    for (int module = 1; module <= 4; ++module) {
        const monitor::Reading expected = firstReading(module);
        ASSERT_TRUE(expected.answered);
        const std::string labels = "{device=\"quad\",module=\"" + std::to_string(module) + "\"}";
        // Exact equality on doubles holds because both sides come from the same decoded reading.
        EXPECT_EQ(m.value("tervane_module_temperature_celsius" + labels), double(expected.temperatureC)) << module;
        EXPECT_EQ(m.value("tervane_rf_level_dbuv" + labels), expected.rfLevelDbuv) << module;
        EXPECT_EQ(m.value("tervane_qam_locked" + labels), expected.qamLocked ? 1.0 : 0.0) << module;
        EXPECT_EQ(m.value("tervane_ts_input_state" + labels), double(expected.tsInputState)) << module;
        EXPECT_EQ(m.value("tervane_null_packet_inserter_on" + labels), expected.inserterOn ? 1.0 : 0.0) << module;
    }
    // Checks every sample key, so any module label on the silent device fails the test.
    for (const auto& [key, value] : m.samples)
        EXPECT_EQ(key.find("device=\"mute\",module"), std::string::npos)
            << "a device that is down has no module values";
    // SIGTERM must give a clean exit with status 0 within 5 s.
    EXPECT_EQ(m_exporter->stop(SIGTERM, 5000ms), 0);
}

TEST_F(Exporter, FailuresCountUpWhileTheScrapesStayFast) {
    // A 0.5 s interval lets failures build up; three failures need at least three polls.
    const int port = startExporter("0.5");
    ASSERT_GT(port, 0);
    const Metrics m = scrapeUntil(port, [](const Metrics& s) {
        return s.value("tervane_read_failures_total{device=\"mute\"}").value_or(0) >= 3;
    });
    EXPECT_GE(m.value("tervane_read_failures_total{device=\"mute\"}").value_or(0), 3.0);
    EXPECT_EQ(m.value("tervane_up{device=\"quad\"}"), 1.0) << "the silent device never holds up the other";
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(fetchMetrics(port));
    // The scrape takes less time than one read of the silent device (at least 0.29 s), which shows
    // the scrape does not wait on a poll.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 250ms) << "a scrape serves the last readings";
    EXPECT_EQ(m_exporter->stop(SIGINT, 5000ms), 0);
}

TEST(ExporterInput, BadDeviceExitsTwoAndAPortInUseExitsThree) {
    // Each is refused: no '=', an empty name, port 0, module 5, the range 2-1, a name with a
    // space, and a host name in place of an address.
    for (const char* device :
         {"a", "=127.0.0.1", "a=127.0.0.1:0", "a=127.0.0.1/5", "a=127.0.0.1/2-1", "a b=127.0.0.1", "a=localhost"})
        EXPECT_EQ(runTervanectl({"exporter", "--listen", "127.0.0.1:0", "--device", device}).exitStatus, 2) << device;
    // The same device name twice is refused, even with different addresses.
    EXPECT_EQ(
        runTervanectl({"exporter", "--listen", "127.0.0.1:0", "--device", "a=127.0.0.2", "--device", "a=127.0.0.3"})
            .exitStatus,
        2);
    EXPECT_EQ(runTervanectl({"exporter", "--listen", "nowhere", "--device", "a=127.0.0.2"}).exitStatus, 2);

    // Takes a loopback port by binding port 0 and listening, then reads the assigned port with
    // getsockname. The socket closes only after the run, so the port is still in use and the
    // exporter must exit with 3.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(fd, 1), 0);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    const RunResult r = runTervanectl(
        {"exporter", "--listen", "127.0.0.1:" + std::to_string(ntohs(a.sin_port)), "--device", "a=127.0.0.2"});
    close(fd);
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_NE(r.err.find("cannot listen on 127.0.0.1:"), std::string::npos) << r.err;
}

} // namespace
