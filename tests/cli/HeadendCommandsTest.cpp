// apply and export-headend against three simulated devices at once on 127.0.0.2..4: one that
// takes everything, a quad that ignores the symbol rate, and a silent one.

#include "CliHarness.h"
#include "sim/SimulatedDevice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tervane;
using namespace tervane::clitest;

namespace {

// Helper that builds and starts one simulator. It uses EXPECT because gtest's ASSERT only works in
// functions that return void.
std::unique_ptr<sim::SimulatedDevice> device(std::uint32_t address, std::uint16_t type, bool silent = false,
                                             std::vector<config::ProgrammedField> ignored = {}) {
    sim::SimOptions o;
    o.port = 0;
    o.bindAddress = address;
    o.typeCode = type;
    o.misbehaviour.silent = silent;
    o.misbehaviour.ignoredProgramFields = std::move(ignored);
    auto d = std::make_unique<sim::SimulatedDevice>(o);
    EXPECT_TRUE(d->start());
    return d;
}

class Headend : public ::testing::Test {
protected:
    void SetUp() override {
        m_a = device(0x7F000002, 315);
        // b drops the symbol rate when programmed, so it keeps its own value and fails
        // verification.
        m_b = device(0x7F000003, 324, false, {config::ProgrammedField::SymbolRate});
        // c never answers.
        m_c = device(0x7F000004, 315, true);
    }
    RunResult run(std::vector<std::string> args) {
        // Every run gets the temporary work folder and --local-port 0; the dry-run test shows that
        // each device is then asked from a port of its own.
        args.insert(args.begin(), {"--workdir", m_folder.path(), "--local-port", "0"});
        return runTervanectl(args);
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = m_folder.path() + "/" + name;
        // The temporary ofstream is flushed and closed at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(path) << text;
        return path;
    }
    std::string deviceEntry(const std::string& name, const std::string& address, std::uint16_t port) {
        return "  - name: " + name + "\n    address: " + address + "\n    port: " + std::to_string(port) + "\n";
    }
    // The indentation is part of the YAML: modules sit under each device entry, and the fields sit
    // under each module item.
    std::string headend() {
        return "devices:\n" + deviceEntry("a", "127.0.0.2", m_a->port()) +
               "    modules:\n"
               "      - module: 1\n        channel: 474.25\n        constellation: 256QAM\n        symbolrate: 6875\n"
               "        inserter: on\n        remover: on\n        nco: 6875000\n        level: 70\n        comment: "
               "News\n" +
               deviceEntry("b", "127.0.0.3", m_b->port()) +
               "    modules:\n"
               "      - module: 2\n        channel: 306\n        symbolrate: 6875\n        rolloff: 2\n" +
               deviceEntry("c", "127.0.0.4", m_c->port()) + "    modules:\n      - module: 1\n        channel: 474\n";
    }
    std::size_t loads(const sim::SimulatedDevice& d) {
        std::size_t n = 0;
        // Counts the received datagrams of exactly 1042 bytes; the tests treat these as Load Data
        // and use the count to tell whether a device was programmed.
        for (const auto& r : d.received()) n += r.bytes.size() == 1042 ? 1 : 0;
        return n;
    }
    testsupport::TempDir m_folder;
    std::unique_ptr<sim::SimulatedDevice> m_a, m_b, m_c;
};

TEST_F(Headend, DryRunPrintsEachDifferenceAndSendsNoLoadData) {
    const RunResult r = run({"apply", write("h.yaml", headend()), "--dry-run"});
    // A dry run that finds differences exits 1.
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    EXPECT_NE(r.out.find("a module 1: symbolrate: file 6875 kS/s, device 6900 kS/s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("a module 1: rf: file 474.250 MHz, device 474.000 MHz"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("a module 1: comment: file News, device Factory setting"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("b module 2: rolloff: file Alpha 12 %, device Alpha 18 %"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("c (127.0.0.4:" + std::to_string(m_c->port()) + "): not verified: Not found device !"),
              std::string::npos)
        << r.out;
    // Differences are reported, but no load datagram reaches either answering device.
    EXPECT_EQ(loads(*m_a) + loads(*m_b), 0u);
    // Each device was asked from a local port of its own.
    ASSERT_FALSE(m_a->received().empty());
    ASSERT_FALSE(m_b->received().empty());
    EXPECT_NE(m_a->received()[0].peerPort, m_b->received()[0].peerPort);
}

TEST_F(Headend, ApplyProgramsVerifiesAndSummarisesEveryDevice) {
    const RunResult r = run({"--json", "apply", write("h.yaml", headend())});
    // The run exits 1 because b fails verification and c never answers, even though a is
    // programmed and verified.
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    const auto j = r.json();
    ASSERT_EQ(j["devices"].size(), 3u);
    const auto& a = j["devices"][0];
    EXPECT_EQ(a["verified"], true) << a.dump();
    EXPECT_EQ(a["modules"][0]["programmed"], true);
    EXPECT_EQ(a["modules"][0]["verify"]["message"], "Device settings verified.");
    const auto& b = j["devices"][1];
    EXPECT_EQ(b["verified"], false);
    const auto& differences = b["modules"][0]["verify"]["differences"];
    ASSERT_EQ(differences.size(), 1u) << b.dump();
    EXPECT_EQ(differences[0]["field"], "symbolrate");
    // b ignored the symbol rate, so it still reports 6900 kS/s against 6875 in the file.
    EXPECT_EQ(differences[0]["device"], "6900 kS/s");
    EXPECT_EQ(j["devices"][2]["answered"], false);
    EXPECT_EQ(loads(*m_a), 1u);
    EXPECT_EQ(loads(*m_b), 1u);
    // What b took (the roll-off of module 2) stays; a second run programs a no more.
    const RunResult again = run({"apply", write("h.yaml", headend())});
    EXPECT_NE(again.out.find("a (127.0.0.2:" + std::to_string(m_a->port()) + "): verified, as in the file"),
              std::string::npos)
        << again.out;
    EXPECT_EQ(loads(*m_a), 1u);
}

TEST_F(Headend, ExportedFileReadsBackWithoutDifference) {
    // set without an address only edits the stored memory 3; the next command sends that memory to
    // a. The comment value is UTF-8 for "été".
    ASSERT_EQ(run({"-m", "1", "set", "--memory", "3", "constellation=16QAM", "symbolrate=auto", "inserter=on",
                   "remover=off", "comment=Sport \xC3\xA9t\xC3\xA9"})
                  .exitStatus,
              0);
    ASSERT_EQ(
        run({"--address", "127.0.0.2", "--port", std::to_string(m_a->port()), "program", "--memory", "3"}).exitStatus,
        0);
    const std::string out = m_folder.path() + "/exported.yaml";
    // Exports a and b into one file; the dry run below reads it back.
    const RunResult exported = run({"export-headend", "--device", "a=127.0.0.2:" + std::to_string(m_a->port()),
                                    "--device", "b=127.0.0.3:" + std::to_string(m_b->port()), "--out", out});
    ASSERT_EQ(exported.exitStatus, 0) << exported.err;
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    EXPECT_NE(text.str().find("symbolrate: auto"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("- module: 4"), std::string::npos);
    // Memory 3 never had an IF: the 0 kHz the device now holds is no value for the file.
    EXPECT_NE(text.str().find("# if: 0 is outside what the editors take"), std::string::npos) << text.str();
    // A clean dry run of the exported file, exit 0 and "no difference" for both devices, shows
    // that the export round-trips.
    const RunResult dry = run({"apply", out, "--dry-run"});
    EXPECT_EQ(dry.exitStatus, 0) << dry.out << dry.err;
    EXPECT_NE(dry.out.find("a (127.0.0.2:" + std::to_string(m_a->port()) + "): no difference"), std::string::npos)
        << dry.out;
    EXPECT_NE(dry.out.find("b (127.0.0.3:" + std::to_string(m_b->port()) + "): no difference"), std::string::npos)
        << dry.out;

    // A silent device leaves the old file as it was and exits 1.
    const RunResult silent =
        run({"export-headend", "--device", "c=127.0.0.4:" + std::to_string(m_c->port()), "--out", out});
    EXPECT_EQ(silent.exitStatus, 1);
    std::stringstream kept;
    kept << std::ifstream(out).rdbuf();
    // The failed export left the earlier file untouched, byte for byte.
    EXPECT_EQ(kept.str(), text.str());
}

TEST_F(Headend, FileErrorsNameTheLineAndKeyAndNothingIsSent) {
    // A channel file in the work folder maps the name S21 to 306250 kHz; the dry run at the end
    // uses it.
    write("QAM_ch.ini", "[Channel Table_2 (kHz)]\nCh7_name=S21\nCh7_freq=306250\n");
    const std::string head =
        "devices:\n" + deviceEntry("b", "127.0.0.3", m_b->port()) + "    modules:\n      - module: 2\n";
    struct Case {
        std::string body;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {"        colour: red\n", ":7: key 'colour': unknown key"},
             {"        symbolrate: 9000\n", ":7: key 'symbolrate': value out of range"},
             {"        level: [1, 2]\n", ":7: key 'level': wrong type"},
             {"        channel: S99\n", ":7: key 'channel': unknown channel name \"S99\""},
             {"        channel: 900\n", ":7: key 'channel': value out of range"},
             {"        inserter: maybe\n", ":7: key 'inserter'"},
             {"        nco: 100\n", ":7: key 'nco': value out of range"},
             {"      - module: 2\n", ":7: key 'module': module 2 is named twice"},
         }) {
        const RunResult r = run({"apply", write("bad.yaml", head + c.body)});
        EXPECT_EQ(r.exitStatus, 2) << c.body;
        EXPECT_NE(r.err.find("bad.yaml" + c.expected), std::string::npos) << r.err;
    }
    // Broken YAML and an unknown top-level key are refused with 2 as well.
    EXPECT_EQ(run({"apply", write("bad.yaml", "devices: [\n")}).exitStatus, 2);
    EXPECT_EQ(run({"apply", write("bad.yaml", "racks: []\n")}).exitStatus, 2);
    // No case, including the two above, sent anything to b.
    EXPECT_TRUE(m_b->received().empty());

    // A channel name of the module's table is its frequency.
    const RunResult named = run({"apply", write("ok.yaml", head + "        channel: S21\n"), "--dry-run"});
    EXPECT_NE(named.out.find("b module 2: rf: file 306.250 MHz"), std::string::npos) << named.out << named.err;
}

} // namespace
