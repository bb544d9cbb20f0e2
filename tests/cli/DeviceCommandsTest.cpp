// The device commands of tervanectl against a simulated controller on 127.0.0.1: the exact
// datagrams on the wire, the JSON, and the exit statuses when the device stays silent or
// answers wrongly.

#include "CliHarness.h"
#include "cli/CommandContext.h"
#include "cli/ResetCommand.h"
#include "sim/SimulatedDevice.h"
#include "support/DocumentedDatagrams.h"
#include "support/FakeClock.h"
#include "support/Simulator.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

using namespace tervane;
using namespace tervane::clitest;
using namespace tervane::testsupport;
using namespace std::chrono_literals;

namespace {

class DeviceCommands : public ::testing::Test {
protected:
    // Callable again with another type code; SetUp uses the default 315.
    void startDevice(std::uint16_t typeCode = 315) {
        sim::SimOptions options;
        options.typeCode = typeCode;
        options.serial = 4660;
        options.versionMajor = 3;
        options.versionMinor = 7;
        options.resetSilenceMs = 100;
        m_device = startSimulator(options);
    }
    void SetUp() override { startDevice(); }

    // tervanectl with the loopback options, the temporary work folder and then args.
    RunResult run(const std::vector<std::string>& args, int timeoutMs = 20000) {
        std::vector<std::string> all = loopbackOptions(m_device->port());
        // Index 5 is the --local-port value in loopbackOptions' order, kept so a test can check
        // the port a datagram came from.
        m_localPort = static_cast<std::uint16_t>(std::stoi(all[5]));
        // --workdir keeps the store files in the temporary folder, away from any others.
        all.insert(all.end(), {"--workdir", m_folder.path()});
        all.insert(all.end(), args.begin(), args.end());
        return runTervanectl(all, timeoutMs);
    }
    // Only the bytes of each received datagram, in arrival order, so a whole exchange compares
    // with one EXPECT_EQ.
    std::vector<std::vector<std::uint8_t>> sent() const {
        std::vector<std::vector<std::uint8_t>> out;
        for (const auto& d : m_device->received()) out.push_back(d.bytes);
        return out;
    }

    testsupport::TempDir m_folder;
    std::unique_ptr<sim::SimulatedDevice> m_device;
    std::uint16_t m_localPort = 0;
};

TEST_F(DeviceCommands, QuerySendsTheHeadAloneFromTheLocalPortAndReportsTheDevice) {
    const RunResult r = run({"query", "--json"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // Query is a single request, byte for byte the documented one, sent from the chosen local
    // port.
    ASSERT_EQ(m_device->received().size(), 1u);
    EXPECT_EQ(m_device->received()[0].bytes, queryRequest());
    EXPECT_EQ(m_device->received()[0].peerPort, m_localPort);
    const auto j = r.json();
    EXPECT_EQ(j["type"], 315);
    EXPECT_EQ(j["model"], "QV-315");
    EXPECT_EQ(j["serial"], 4660);
    EXPECT_EQ(j["controller_version"]["major"], 3);
    EXPECT_EQ(j["controller_version"]["minor"], 7);
    EXPECT_EQ(j["input_mask"], 1);
    EXPECT_EQ(j["type_row"], 5);
}

TEST_F(DeviceCommands, InputStoreAndTsOffSendTheirDatagramsInOrder) {
    const RunResult input = run({"input", "3"});
    ASSERT_EQ(input.exitStatus, 0) << input.err;
    EXPECT_NE(input.out.find("Output Selector setting process successfully finished."), std::string::npos);
    // Input 3 gives mask 4, one bit per input starting at bit 0; "none" later sends 0x00.
    EXPECT_EQ(m_device->inputMask(), 4);
    ASSERT_EQ(run({"store-input"}).exitStatus, 0);
    // Options may also stand after the command.
    const RunResult off = run({"ts-off", "--json"});
    ASSERT_EQ(off.exitStatus, 0) << off.err;
    EXPECT_EQ(off.json()["message"], "Switched off transport stream transmitting !");
    ASSERT_EQ(run({"input", "none"}).exitStatus, 0);

    // Input selection takes two datagrams each time, and store-input and ts-off take one each, all
    // in the order run.
    const std::vector<std::vector<std::uint8_t>> expected = {
        selectStep1(0x04), selectStep2(0x04), storeRequest(), tsOffRequest(), selectStep1(0x00), selectStep2(0x00),
    };
    EXPECT_EQ(sent(), expected);
}

TEST_F(DeviceCommands, ProgramSendsLoadDataAndReadBringsTheSettingsBackIntoMemoryZero) {
    // set gets no device options and only fills memory 7 in the work folder's store; the two
    // datagrams below both come from program.
    ASSERT_EQ(
        runTervanectl({"--workdir", m_folder.path(), "set", "--memory", "7", "rf=474.25", "constellation=256QAM",
                       "if=36200", "symbolrate=6900", "nco=6000000", "inserter=on", "remover=on", "comment=Hello"})
            .exitStatus,
        0);
    const RunResult program = run({"program", "--memory", "7", "--type", "5", "--json"});
    ASSERT_EQ(program.exitStatus, 0) << program.err;
    EXPECT_EQ(program.json()["message"], "Device Programming process succesfully finished.");
    EXPECT_EQ(program.json()["operation"], 5);
    ASSERT_EQ(run({"program", "--memory", "7", "--type", "5", "--store"}).exitStatus, 0);

    const auto datagrams = sent();
    ASSERT_EQ(datagrams.size(), 2u);
    const auto head = loadDataHead(1);
    for (const auto& d : datagrams) {
        // Every load datagram is 1042 bytes and begins with the same head; the settings checked
        // sit at offsets counted from byte 42.
        ASSERT_EQ(d.size(), 1042u);
        EXPECT_TRUE(std::equal(head.begin(), head.end(), d.begin()));
        EXPECT_EQ(d[42 + 200], 0x8D); // 36200 kHz = 0x8D68
        EXPECT_EQ(d[42 + 201], 0x68);
        EXPECT_EQ(d[42 + 202], 0x01); // 474 MHz << 16 | 1250 = 0x01DA04E2
        EXPECT_EQ(d[42 + 203], 0xDA);
        EXPECT_EQ(d[42 + 204], 0x04);
        EXPECT_EQ(d[42 + 205], 0xE2);
        EXPECT_EQ(d[42 + 128], 5);
    }
    // Byte 42 is the one checked to differ: 5 for the plain run, whose JSON operation is also 5,
    // and 7 for the run with --store.
    EXPECT_EQ(datagrams[0][42], 5);
    EXPECT_EQ(datagrams[1][42], 7);

    // Clears the two program datagrams so read's single request is all that is compared.
    m_device->clearReceived();
    const RunResult read = run({"read", "--json"});
    ASSERT_EQ(read.exitStatus, 0) << read.err;
    EXPECT_EQ(sent(), std::vector<std::vector<std::uint8_t>>{readDataRequest()});
    const auto j = read.json();
    EXPECT_EQ(j["module"], 1);
    EXPECT_EQ(j["type_row"], 5);
    // rf=474.25 reads back as 474 x 65536 + 1250, the same packed value checked on the wire above.
    EXPECT_EQ(j["settings"]["RfFrequency"], 474 * 65536 + 1250);
    EXPECT_EQ(j["settings"]["Constellation"], 5);
    EXPECT_EQ(j["settings"]["IfFrequency"], 36200);
    EXPECT_EQ(j["settings"]["SymbolRate"], 6900);
    EXPECT_EQ(j["settings"]["FecAndTsFlags"], 0x100);
    EXPECT_EQ(j["comment"], "Hello");
    EXPECT_FALSE(j["service_information"].empty());
    EXPECT_TRUE(j["status"].contains("temperature_c"));

    // Memory 0 was kept in the work folder's store.
    const RunResult shown = runTervanectl({"--workdir", m_folder.path(), "--json", "show", "--memory", "0"});
    ASSERT_EQ(shown.exitStatus, 0) << shown.err;
    // The show run talks to no device, so matching settings prove that read wrote them into the
    // store.
    EXPECT_EQ(shown.json()["settings"], j["settings"]);
}

TEST_F(DeviceCommands, TraceDumpsEveryDatagramWithDirectionSizeAndPeer) {
    const RunResult r = run({"--trace", "query"});
    ASSERT_EQ(r.exitStatus, 0);
    const std::string port = std::to_string(m_device->port());
    // The first dump line of both the sent and the received datagram is the six-byte head; the
    // received size is left open.
    EXPECT_NE(r.err.find("--> 6 bytes to 127.0.0.1:" + port + "\n  0000  51 56 2d 4e 65 74"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("bytes from 127.0.0.1:" + port + "\n  0000  51 56 2d 4e 65 74"), std::string::npos) << r.err;
}

TEST_F(DeviceCommands, ASilentDeviceGivesStatusOneWithAMessage) {
    sim::Misbehaviour silent;
    silent.silent = true;
    m_device->setMisbehaviour(silent);
    // Every device command is tried against the silent simulator, each in a fresh tervanectl run.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"query"},
                                                 {"input", "2"},
                                                 {"store-input"},
                                                 {"ts-off"},
                                                 {"read"},
                                                 {"program", "--memory", "1"},
                                                 {"sample"}}) {
        const RunResult r = run(args);
        EXPECT_EQ(r.exitStatus, 1) << args[0];
        EXPECT_NE(r.err.find("answer not received"), std::string::npos) << r.err;
        // Exactly one newline: the error is a single line, with nothing else written to standard
        // error.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(DeviceCommands, AWrongAnswerGivesStatusOne) {
    sim::Misbehaviour wrongHead;
    wrongHead.wrongHead = true;
    m_device->setMisbehaviour(wrongHead);
    RunResult r = run({"query"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.err.find("Unknown Message !"), std::string::npos);

    sim::Misbehaviour wrongSize;
    wrongSize.wrongSize = true;
    m_device->setMisbehaviour(wrongSize);
    // With the wrong size, read's own message names a size error, and program reports the
    // programming as aborted.
    r = run({"read"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.err.find("Unknown message ! (Size Error)"), std::string::npos) << r.err;
    r = run({"program", "--memory", "1"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.err.find("Device Programming process aborted !"), std::string::npos) << r.err;
    // A failed read leaves the store alone.
    EXPECT_FALSE(std::filesystem::exists(m_folder.file("QAMdata.dta")));
}

// Run in-process on a fake clock: the five-second lock is asked for, not slept through.
TEST_F(DeviceCommands, ResetSendsItsDatagramAndWaitsOutTheLock) {
    // Both output modes in turn, each with a new context on string streams and a new fake clock.
    for (const bool json : {false, true}) {
        cli::GlobalOptions options;
        options.address = "127.0.0.1";
        options.port = m_device->port();
        options.localPort = freeLoopbackPort();
        options.workdir = m_folder.path();
        options.json = json;
        cli::CommandArguments arguments;
        arguments.command = "reset";
        std::ostringstream out;
        std::ostringstream err;
        cli::CommandContext context(options, arguments, out, err);
        // prepare must return 0 before the command can run; its error text is shown if not.
        ASSERT_EQ(context.prepare(), 0) << err.str();
        FakeClock clock;
        std::string printedBeforeTheLock;
        // The replacement pause records what was printed at the moment the lock begins, then hands
        // the duration to the fake clock instead of sleeping.
        context.setPause([&, pause = clock.pause()](std::chrono::milliseconds duration) {
            printedBeforeTheLock = out.str();
            pause(duration);
        });
        ASSERT_EQ(cli::ResetCommand().run(context), 0) << err.str();
        // Exactly one pause, of 5000 ms, per run.
        EXPECT_EQ(clock.pauses(), std::vector<std::chrono::milliseconds>{5000ms});
        if (json) {
            // JSON prints nothing before the lock and one object after it; text prints its first
            // line before the lock.
            EXPECT_EQ(printedBeforeTheLock, "");
            const auto j = nlohmann::json::parse(out.str());
            EXPECT_EQ(j["message"], "Reset process finished !");
            EXPECT_EQ(j["lock_ms"], 5000);
        } else {
            EXPECT_EQ(printedBeforeTheLock, "Connection brake ... OK !\n");
            EXPECT_EQ(out.str(), "Connection brake ... OK !\nReset process finished !\n");
        }
    }
    // Two reset requests, one from each pass of the loop.
    ASSERT_TRUE(m_device->waitForReceived(2, 2000ms)); // the simulator records on a thread of its own
    EXPECT_EQ(sent(), std::vector<std::vector<std::uint8_t>>(2, resetRequest()));
}

TEST_F(DeviceCommands, ABusyLocalPortIsALocalFailure) {
    sim::SimOptions options;
    options.port = 0;
    // A second simulator holds the port given as --local-port, so tervanectl cannot take it.
    sim::SimulatedDevice blocker(options); // holds a port on 127.0.0.1
    ASSERT_TRUE(blocker.start());
    const RunResult r =
        runTervanectl({"--address", "127.0.0.1", "--port", std::to_string(m_device->port()), "--local-port",
                       std::to_string(blocker.port()), "--workdir", m_folder.path(), "query"});
    // Status 3 marks the local failure, and no datagram reaches the real simulator.
    EXPECT_EQ(r.exitStatus, 3);
    EXPECT_TRUE(m_device->received().empty());
}

} // namespace
