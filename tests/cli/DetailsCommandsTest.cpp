// analyze --details, --save-ts and the details keys of --json, on a hand-built sample.

#include "CliHarness.h"
#include "support/TempDir.h"
#include "ts/DetailsStreamBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tervane;
using namespace tervane::clitest;

namespace {

TEST(DetailsCommands, AnalyzePrintsAndSavesTheDetails) {
    testsupport::TempDir folder;
    ts::test::StreamPlan plan;
    plan.seconds = 0.6;
    // Sets the high bit of the second byte of packet 300, the transport error indicator, which the
    // report must find as the first error.
    plan.tamper = [](std::size_t i, double, ts::test::Bytes& p) {
        if (i == 300) p[1] |= 0x80;
    };
    // The sample file is the built stream cut into datagrams at the plan's bit rate.
    testsupport::writeBytes(folder.file("sample.bin"),
                            ts::test::toDatagrams(ts::test::buildStream(plan), plan.bitRate));

    const RunResult text =
        runTervanectl({"analyze", folder.file("sample.bin"), "--details", "--save-ts", folder.file("out.ts")});
    ASSERT_EQ(text.exitStatus, 0) << text.err;
    EXPECT_NE(text.out.find(" TS Report from ASI Input"), std::string::npos);
    EXPECT_NE(text.out.find(" 2.1 Transport error\tError (1, first at packet 300)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(" Service 1\t\"One\", provider \"Test\""), std::string::npos);
    const auto saved = testsupport::readBytes(folder.file("out.ts"));
    ASSERT_FALSE(saved.empty());
    // The saved stream holds whole 188-byte packets starting with the 0x47 sync byte.
    EXPECT_EQ(saved.size() % 188, 0u);
    EXPECT_EQ(saved[0], 0x47);

    const auto j = runTervanectl({"analyze", folder.file("sample.bin"), "--json"}).json();
    // Saved size plus ts_bytes mod 188 equals ts_bytes, so the saved file is ts_bytes cut down to
    // whole packets: 1000 bytes would save 940.
    EXPECT_EQ(j["ts_bytes"], int(saved.size()) + int(j["ts_bytes"]) % 188); // the report keys stay
    ASSERT_EQ(j["health"].size(), 10u);
    EXPECT_EQ(j["health"][6]["state"], "Error");
    EXPECT_EQ(j["health"][6]["first_packet"], 300);
    EXPECT_EQ(j["programs"][0]["pcr_pid"], ts::test::kTestVideoPid);
    EXPECT_EQ(j["programs"][0]["streams"][0]["stream_type"], 0x1B);
    EXPECT_EQ(j["services"][0]["name"], "One");
    EXPECT_EQ(j["pcr"][0]["pid"], ts::test::kTestVideoPid);
    EXPECT_TRUE(j["pcr"][0]["determinable"]);
    bool nullPid = false;
    // Looks through every PID entry for the null-packet PID 0x1FFF labelled as null packets.
    for (const auto& p : j["pids"]) nullPid = nullPid || (p["pid"] == 0x1FFF && p["content"] == "Null packets");
    EXPECT_TRUE(nullPid);
}

TEST(DetailsCommands, SaveTsRefusesASampleWithoutPackets) {
    testsupport::TempDir folder;
    // Bytes of 0x11 only, never a 0x47 sync byte, so no packet can be found.
    testsupport::writeBytes(folder.file("noise.bin"), ts::test::toDatagrams(ts::test::Bytes(20 * 1428, 0x11), 4e6));
    const RunResult r = runTervanectl({"analyze", folder.file("noise.bin"), "--save-ts", folder.file("out.ts")});
    // Status 2 and no out.ts at all, while --details alone still succeeds and reports sync loss as
    // not determinable.
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_NE(r.err.find("no transport-stream packets"), std::string::npos);
    EXPECT_FALSE(std::ifstream(folder.file("out.ts")).good());
    const RunResult details = runTervanectl({"analyze", folder.file("noise.bin"), "--details"});
    EXPECT_EQ(details.exitStatus, 0);
    EXPECT_NE(details.out.find(" 1.1 TS sync loss\tnot determinable in this sample"), std::string::npos) << details.out;
}

} // namespace
