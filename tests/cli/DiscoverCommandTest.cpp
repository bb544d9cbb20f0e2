// tervanectl discover against a rack of simulated controllers on 127.0.0.2..127.0.0.9: one
// Query per address from one local port, the sorted list with wrong heads and late answers
// marked, and the refusals of a bad range. Only ever 127.0.0.x is swept.

#include "CliHarness.h"
#include "support/DocumentedDatagrams.h"
#include "support/SimulatorRack.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tervane;
using namespace tervane::clitest;

namespace {

class Discover : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<sim::SimOptions> devices = {testsupport::rackDevice(324, 2), testsupport::rackDevice(310, 3),
                                                testsupport::rackDevice(315, 4), testsupport::rackDevice(315, 5),
                                                testsupport::rackDevice(321, 6), testsupport::rackDevice(313, 7),
                                                testsupport::rackDevice(319, 8), testsupport::rackDevice(325, 9)};
        devices[2].misbehaviour.wrongHead = true; // 127.0.0.4
        devices[3].misbehaviour.silent = true;    // 127.0.0.5
        devices[4].misbehaviour.delayMs = 800;    // 127.0.0.6, after the 500 ms wait
        // ASSERT inside SetUp stops the test before any command runs if a simulator could not
        // start.
        ASSERT_TRUE(m_rack.start(devices));
    }

    RunResult discover(const std::vector<std::string>& args) {
        // A fresh port on every run, passed as --local-port, so the test can check that every
        // Query came from exactly this port.
        m_localPort = freeLoopbackPort();
        std::vector<std::string> all = {"--port",       std::to_string(m_rack.port()),
                                        "--local-port", std::to_string(m_localPort),
                                        "--workdir",    m_folder.path(),
                                        "discover"};
        // Global options come before the subcommand name; the test's own arguments follow
        // "discover".
        all.insert(all.end(), args.begin(), args.end());
        return runTervanectl(all);
    }

    testsupport::SimulatorRack m_rack;
    testsupport::TempDir m_folder;
    std::uint16_t m_localPort = 0;
};

} // namespace

TEST_F(Discover, ListsEveryAnsweringAddressInOrderWithWrongHeadAndLateAnswerMarked) {
    const RunResult r = discover({"--prefix", "127.0.0.", "--from", "1", "--to", "12", "--json"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;

    // Every device heard exactly one Query, and all came from the one local port.
    for (std::size_t i = 0; i < m_rack.size(); ++i) {
        // Exactly one datagram per device means no retry was sent, not even to the silent device
        // or the late one.
        const auto received = m_rack.device(i).received();
        ASSERT_EQ(received.size(), 1u) << "device " << i;
        EXPECT_EQ(received[0].bytes, testsupport::queryRequest());
        EXPECT_EQ(received[0].peerPort, m_localPort);
    }

    const auto j = r.json();
    EXPECT_EQ(j["prefix"], "127.0.0.");
    EXPECT_EQ(j["asked"], 12);
    const auto& d = j["devices"];
    ASSERT_EQ(d.size(), 7u) << r.out; // 127.0.0.5 is silent, nothing else answers
    const std::vector<std::string> order = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.6",
                                            "127.0.0.7", "127.0.0.8", "127.0.0.9"};
    // The list comes back sorted by address, whatever order the answers arrived in.
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(d[i]["address"], order[i]);

    EXPECT_EQ(d[0]["model"], "QV-324");
    EXPECT_EQ(d[0]["serial"], 2);
    EXPECT_EQ(d[0]["quad"], true);
    EXPECT_EQ(d[0]["input"], 1);
    EXPECT_EQ(d[0]["controller_version"]["minor"], 5);
    EXPECT_EQ(d[0]["late"], false);
    EXPECT_EQ(d[2]["wrong_head"], true);
    // An answer with a wrong head carries no device fields, so "serial" is absent rather than
    // zero.
    EXPECT_FALSE(d[2].contains("serial"));
    EXPECT_EQ(d[3]["late"], true);
    EXPECT_EQ(d[3]["type"], 321);
    EXPECT_GE(d[3]["answer_ms"].get<int>(), 500);
    EXPECT_EQ(d[6]["type"], 325);
}

TEST_F(Discover, PrintsATableForPeopleAndFailsWhenNobodyAnswers) {
    const RunResult r = discover({"--prefix", "127.0.0", "--from", "2", "--to", "4"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // The search strings fix the column widths of the table, so any change to the padding breaks
    // them.
    EXPECT_NE(r.out.find("127.0.0.2       QV-324   2       2.5         1        "), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find("127.0.0.4       -        -       -           -        Unknown Message !  [wrong head (25 bytes)]"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("3 of 3 addresses answered (127.0.0.2 to 127.0.0.4)"), std::string::npos) << r.out;

    // Nothing listens on .10 to .12, so the run fails with status 1.
    const RunResult none = discover({"--prefix", "127.0.0.", "--from", "10", "--to", "12"});
    EXPECT_EQ(none.exitStatus, 1);
    EXPECT_NE(none.err.find("no controller answered"), std::string::npos) << none.err;
}

TEST_F(Discover, RefusesABadPrefixOrRangeWithStatusTwoAndSendsNothing) {
    // In order: too few octets, a full address, a non-digit, from above to, to above 255, a
    // negative start, and a start that is not a number.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--prefix", "127.0"},
                                                {"--prefix", "127.0.0.2"},
                                                {"--prefix", "127.0.0x."},
                                                {"--prefix", "127.0.0.", "--from", "9", "--to", "2"},
                                                {"--prefix", "127.0.0.", "--to", "256"},
                                                {"--prefix", "127.0.0.", "--from", "-1"},
                                                {"--prefix", "127.0.0.", "--from", "two"}}) {
        const RunResult r = discover(bad);
        // bad[1] is the prefix value; it names the failing case in the message.
        EXPECT_EQ(r.exitStatus, 2) << bad[1] << ' ' << r.err;
    }
    // This check runs after all seven refusals, so it shows that validation ends every run before
    // any datagram is sent.
    for (std::size_t i = 0; i < m_rack.size(); ++i) EXPECT_TRUE(m_rack.device(i).received().empty());
}
