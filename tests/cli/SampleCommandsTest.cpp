// sample against the simulator's stream, and analyze/estimate on a sample built by hand.

#include <algorithm>
#include "CliHarness.h"
#include "sim/SimulatedDevice.h"
#include "support/DocumentedDatagrams.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tervane;
using namespace tervane::clitest;
using tervane::testsupport::startSamplingRequest;
using tervane::testsupport::stopSamplingRequest;

namespace {

// The three sizes make each datagram 1,428 + 32 = 1,460 bytes: TS payload first, then the trailer.
constexpr std::size_t kPacket = 188;
constexpr std::size_t kPayload = 1428;
constexpr std::size_t kTrailer = 32;

// 188-byte packets: a PAT (transport_stream_id 0x1234) every 20th packet, a null packet
// every 4th, data otherwise; cut into 1,460-byte datagrams with a sequence counter.
std::vector<std::uint8_t> handBuiltSample(std::size_t datagrams) {
    std::vector<std::uint8_t> ts;
    // Generates whole packets until at least datagrams × 1,428 bytes exist. Since 1,428 is no
    // multiple of 188, packets straddle datagram boundaries and the surplus of the last packet is
    // never copied out.
    for (std::size_t p = 0; ts.size() < datagrams * kPayload; ++p) {
        // Filled with 0xAA except for the header bytes set below; byte 0 is always the 0x47 sync
        // byte.
        std::vector<std::uint8_t> packet(kPacket, 0xAA);
        packet[0] = 0x47;
        // Tested first, so packets 0, 20, 40… are PATs even though they are multiples of 4 too.
        // The null packets are therefore 4, 8, 12, 16, 24…
        if (p % 20 == 0) {
            const std::uint8_t pat[] = {0x47, 0x40, 0x00, 0x10, 0x00, 0x00, 0xB0, 0x0D, 0x12, 0x34};
            std::copy(std::begin(pat), std::end(pat), packet.begin());
        } else if (p % 4 == 0) {
            packet[1] = 0x1F;
            packet[2] = 0xFF;
            packet[3] = 0x10;
        } else {
            packet[1] = 0x01;
            packet[2] = 0x00;
            packet[3] = 0x10;
        }
        ts.insert(ts.end(), packet.begin(), packet.end());
    }
    std::vector<std::uint8_t> out;
    for (std::size_t d = 0; d < datagrams; ++d) {
        // Datagram d takes TS bytes [d×1,428, (d+1)×1,428); for example, d = 2 takes bytes 2,856
        // to 4,283.
        out.insert(out.end(), ts.begin() + static_cast<std::ptrdiff_t>(d * kPayload),
                   ts.begin() + static_cast<std::ptrdiff_t>((d + 1) * kPayload));
        std::vector<std::uint8_t> trailer(kTrailer, 0);
        // The stamp grows by 50,000 per datagram and is stored little-endian in trailer bytes
        // 1..4; d = 2 gives 101,000. Byte 7 holds d's low byte, which wraps after 255.
        const std::uint32_t stamp = 1000 + static_cast<std::uint32_t>(d) * 50000;
        for (int i = 0; i < 4; ++i) trailer[1 + i] = static_cast<std::uint8_t>(stamp >> (8 * i));
        trailer[7] = static_cast<std::uint8_t>(d);
        out.insert(out.end(), trailer.begin(), trailer.end());
    }
    return out;
}

TEST(SampleCommands, AnalyzeReportsTheHandBuiltSample) {
    testsupport::TempDir folder;
    testsupport::writeBytes(folder.file("sample.bin"), handBuiltSample(40));
    const RunResult r = runTervanectl({"--workdir", folder.path(), "analyze", folder.file("sample.bin"), "--json"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto j = r.json();
    // 40 datagrams give 58,400 bytes received, 57,120 of them TS. That makes 303 whole packets,
    // since 57,120 / 188 = 303.8.
    EXPECT_EQ(j["bytes_received"], 40 * 1460);
    EXPECT_EQ(j["ts_bytes"], 40 * 1428);
    EXPECT_EQ(j["packet_size"], 188);
    EXPECT_EQ(j["first_sync"], 0);
    EXPECT_EQ(j["packets"], 40 * 1428 / 188);
    EXPECT_EQ(j["discarded_percent"], "0");
    EXPECT_EQ(j["pat_found"], true);
    EXPECT_EQ(j["ts_id"], 0x1234);
    EXPECT_EQ(j["report"][0], " TS Report from ASI Input");
    const int packets = j["packets"];
    // The report gives a whole percentage, so the expectation uses the same truncating integer
    // division over the reported counts.
    EXPECT_EQ(j["free_space_percent"], int(j["null_packets"]) * 100 / packets);
    EXPECT_GT(int(j["null_packets"]), 0);

    // A sample too short for a datagram: no packets, so no free space, still exit 0.
    testsupport::writeBytes(folder.file("short.bin"), std::vector<std::uint8_t>(1300, 0x47));
    const auto shortSample = runTervanectl({"analyze", folder.file("short.bin"), "--json"}).json();
    EXPECT_EQ(shortSample["ts_bytes"], 0);
    EXPECT_TRUE(shortSample["free_space_percent"].is_null());
    EXPECT_TRUE(shortSample["ts_id"].is_null());
}

TEST(SampleCommands, EstimateReadsTheSavedSample) {
    testsupport::TempDir folder;
    testsupport::writeBytes(folder.file("sample.bin"), handBuiltSample(40));
    // Stores memory 1 in the workdir. Estimate then reads it, and sr2 echoes its 6875 symbol rate.
    ASSERT_EQ(runTervanectl({"--workdir", folder.path(), "set", "--memory", "1", "constellation=64qam",
                             "symbolrate=6875", "inserter=off", "nco=5000000"})
                  .exitStatus,
              0);
    const RunResult r = runTervanectl(
        {"--workdir", folder.path(), "estimate", "--memory", "1", "--sample", folder.file("sample.bin"), "--json"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto j = r.json();
    EXPECT_EQ(j["case"], 1);
    EXPECT_EQ(j["sr2"], 6875);
    EXPECT_EQ(j["report"][0], " Estimated Symbol Rate");
    // A missing sample file exits 3, apart from the 2 given for a path that cannot be a sample.
    EXPECT_EQ(runTervanectl({"--workdir", folder.path(), "estimate", "--sample", folder.file("none.bin")}).exitStatus,
              3);
}

// Nothing is read before the file is known to be a regular file within the window's
// 10,000,000-byte sample stream: an endless device or a FIFO without writer never stalls.
TEST(SampleCommands, AnalyzeAndEstimateRefuseWhatCannotBeASampleBeforeReadingIt) {
    testsupport::TempDir folder;
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
    // Creates an empty file and truncates it to the wanted length, which gives an exact size
    // without writing the bytes.
    const auto sized = [&](const std::string& name, off_t bytes) {
        const std::string path = folder.file(name);
        testsupport::writeBytes(path, {});
        EXPECT_EQ(::truncate(path.c_str(), bytes), 0);
        return path;
    };
    // One byte over the 10,000,000-byte limit, next to a file exactly at it, to pin down the
    // boundary from both sides.
    const std::string tooLarge = sized("large.bin", 10'000'001);
    const std::string largest = sized("largest.bin", 10'000'000);
    // An endless device, a FIFO with no writer, a directory and an oversized file. Both commands
    // must reject each of them with exit 2. The 5,000 ms limit per run turns a blocking read into
    // a failure instead of a hang.
    for (const std::string& path : {std::string("/dev/zero"), folder.file("fifo"), folder.path(), tooLarge}) {
        const RunResult analyzed = runTervanectl({"--workdir", folder.path(), "analyze", path}, 5000);
        EXPECT_EQ(analyzed.exitStatus, 2) << path << ": " << analyzed.err;
        EXPECT_NE(analyzed.err.find("is no saved sample"), std::string::npos) << analyzed.err;
        EXPECT_EQ(runTervanectl({"--workdir", folder.path(), "estimate", "--sample", path}, 5000).exitStatus, 2)
            << path;
    }
    const RunResult full = runTervanectl({"--workdir", folder.path(), "analyze", largest, "--json"});
    ASSERT_EQ(full.exitStatus, 0) << full.err;
    EXPECT_EQ(full.json()["bytes_received"], 10'000'000);
    EXPECT_EQ(runTervanectl({"--workdir", folder.path(), "analyze", folder.file("none.bin")}).exitStatus, 3);
}

TEST(SampleCommands, SampleAsksForTheStreamOnTheStreamPortAndSavesWhatCame) {
    testsupport::TempDir folder;
    sim::SimOptions options;
    options.port = 0;
    options.stream.tsId = 0x0BEE;
    sim::SimulatedDevice device(options);
    ASSERT_TRUE(device.start());
    // A port of the test's own choosing for the stream, so the test knows which port the start
    // request must name.
    const std::uint16_t tsPort = freeLoopbackPort();
    std::vector<std::string> args = loopbackOptions(device.port());
    *(std::find(args.begin(), args.end(), "--ts-port") + 1) = std::to_string(tsPort);
    args.insert(args.end(), {"--workdir", folder.path(), "sample", "--save", folder.file("raw.bin"), "--json"});
    const RunResult r = runTervanectl(args);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto j = r.json();
    EXPECT_GT(int(j["bytes_received"]), 10 * 1460);
    EXPECT_EQ(j["packet_size"], 188);
    EXPECT_EQ(j["pat_found"], true);
    EXPECT_EQ(j["ts_id"], 0x0BEE);

    const auto received = device.received();
    // Exactly one start and one stop request arrive, and afterwards the device no longer streams.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].bytes, startSamplingRequest(tsPort));
    EXPECT_EQ(received[1].bytes, stopSamplingRequest());
    EXPECT_FALSE(device.streaming());

    // The saved datagrams give the same analysis again.
    const auto again = runTervanectl({"analyze", folder.file("raw.bin"), "--json"}).json();
    for (const char* key :
         {"bytes_received", "ts_bytes", "packet_size", "packets", "bit_rate", "pat_packets", "ts_id", "null_packets"})
        EXPECT_EQ(again[key], j[key]) << key;
}

TEST(SampleCommands, AFailedHandshakeStillStopsTheStream) {
    // A start answer of the wrong size is no answer, but the device may already stream.
    sim::SimOptions options;
    options.port = 0;
    // The simulator answers the start request with a reply of the wrong size.
    options.misbehaviour.wrongSize = true;
    sim::SimulatedDevice device(options);
    ASSERT_TRUE(device.start());
    std::vector<std::string> args = loopbackOptions(device.port());
    testsupport::TempDir folder;
    args.insert(args.end(), {"--workdir", folder.path(), "sample"});
    const RunResult r = runTervanectl(args);
    // The failed handshake exits 1, yet the second datagram the device received is still the stop
    // request.
    EXPECT_EQ(r.exitStatus, 1) << r.err;
    const auto received = device.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].bytes, stopSamplingRequest());
    EXPECT_FALSE(device.streaming());
}

TEST(SampleCommands, TheTextReportSaysHowMuchOfTheSampleWasDiscarded) {
    // Of the 350 datagrams, dropping d = 4, 9, 14… leaves 280, so the sequence byte skips one
    // value after every fourth kept datagram.
    std::vector<std::uint8_t> sample = handBuiltSample(350);
    std::vector<std::uint8_t> dropped; // every fifth datagram lost
    for (std::size_t d = 0; d < 350; ++d)
        if (d % 5 != 4)
            dropped.insert(dropped.end(), sample.begin() + static_cast<std::ptrdiff_t>(d * 1460),
                           sample.begin() + static_cast<std::ptrdiff_t>((d + 1) * 1460));
    testsupport::TempDir folder;
    testsupport::writeBytes(folder.file("dropped.bin"), dropped);
    const auto j = runTervanectl({"analyze", folder.file("dropped.bin"), "--json"}).json();
    // The JSON share is a string and is reused verbatim to find the same figure in the text
    // report.
    const std::string share = j["discarded_percent"];
    // Gaps in the sequence counter make the analysis discard more than 90 % of this sample.
    EXPECT_GT(std::stod(share), 90.0);
    const RunResult text = runTervanectl({"analyze", folder.file("dropped.bin")});
    ASSERT_EQ(text.exitStatus, 0) << text.err;
    EXPECT_NE(text.out.find("Discarded datagrams: " + share + " %\n"), std::string::npos) << text.out;
}

} // namespace
