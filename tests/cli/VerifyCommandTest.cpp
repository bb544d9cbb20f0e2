// program --verify against a simulated device: verified when the device took the memory, and
// exit 1 with one line per field when it acknowledged but kept its old settings.

#include "CliHarness.h"
#include "sim/SimulatedDevice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tervane;
using namespace tervane::clitest;

namespace {

class ProgramVerify : public ::testing::Test {
protected:
    // Starts a simulator that keeps its old values for the given fields despite acknowledging. It
    // then stores memory 4 in the workdir with set, ready for program to send.
    void start(std::vector<config::ProgrammedField> ignored = {}) {
        sim::SimOptions options;
        options.port = 0;
        options.typeCode = 315;
        options.misbehaviour.ignoredProgramFields = std::move(ignored);
        m_device = std::make_unique<sim::SimulatedDevice>(options);
        ASSERT_TRUE(m_device->start());
        ASSERT_EQ(run({"set", "--memory", "4", "rf=474.25", "constellation=256QAM", "symbolrate=6875", "inserter=on",
                       "remover=on", "nco=6000000", "level=70"})
                      .exitStatus,
                  0);
    }
    // Each command gets the loopback options and this fixture's workdir, so set and program share
    // the stored memory. Every command except set also gets --type 5.
    RunResult run(const std::vector<std::string>& args) {
        std::vector<std::string> all = loopbackOptions(m_device->port());
        all.insert(all.end(), {"--workdir", m_folder.path()});
        all.insert(all.end(), args.begin(), args.end());
        if (args.front() != "set") all.insert(all.end(), {"--type", "5"});
        return runTervanectl(all);
    }
    testsupport::TempDir m_folder;
    std::unique_ptr<sim::SimulatedDevice> m_device;
};

TEST_F(ProgramVerify, ADeviceThatTookTheMemoryIsVerified) {
    start();
    const RunResult r = run({"program", "--memory", "4", "--verify"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.out.find("Device settings verified."), std::string::npos) << r.out;
    // Load Data, then the Read Data of the verification, nothing more.
    ASSERT_EQ(m_device->received().size(), 2u);
    // 1,042 bytes for the Load Data and 18 for the Read Data.
    EXPECT_EQ(m_device->received()[0].bytes.size(), 1042u);
    EXPECT_EQ(m_device->received()[1].bytes.size(), 18u);
}

TEST_F(ProgramVerify, IgnoredFieldsAreReportedWithBothValuesAndExitOne) {
    start(
        {config::ProgrammedField::SymbolRate, config::ProgrammedField::RfFrequency, config::ProgrammedField::RfLevel});
    const RunResult r = run({"--json", "program", "--memory", "4", "--verify"});
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    // Each line names the field, the value sent and the value read back.
    EXPECT_NE(r.err.find(" RF Frequency\tsent 474.250 MHz, device 474.000 MHz"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" Symbol Rate\tsent 6875 kS/s, device 6900 kS/s"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" RF Level\tsent code 70, device code 60"), std::string::npos) << r.err;
    const auto verify = r.json()["verify"];
    EXPECT_EQ(verify["verified"], false);
    ASSERT_EQ(verify["differences"].size(), 3u);
    EXPECT_EQ(verify["differences"][1]["field"], "symbolrate");
    EXPECT_EQ(verify["differences"][1]["sent"], "6875 kS/s");
    EXPECT_EQ(verify["differences"][1]["device"], "6900 kS/s");
}

TEST_F(ProgramVerify, ASilentDeviceIsNeverReportedVerified) {
    start();
    sim::Misbehaviour silent;
    silent.silent = true;
    // No acknowledgement and no read-back: never "verified", never exit 0.
    m_device->setMisbehaviour(silent);
    const RunResult r = run({"program", "--memory", "4", "--verify"});
    EXPECT_EQ(r.exitStatus, 1);
}

} // namespace
