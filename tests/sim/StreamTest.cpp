/*
 * Starts simulated devices that send transport stream bytes over UDP to the port named in a
 * start-sampling request and checks what a sink probe receives. Each datagram is 1460 bytes: 1428
 * bytes of stream, then a trailer with a little-endian 32-bit timestamp in 25 MHz ticks from
 * payload offset 1 and a sequence byte at offset 7. The tests cover pacing and the stop command,
 * dropped datagrams with counters started near their wrap, 204-byte packets with a stream that
 * ends by itself, a looped file, moving the stream to another port, refusing port 0, and the
 * generated source's packet mix. Control requests go from one probe and the stream arrives at
 * another.
 */
#include "sim/SimulatedDevice.h"
#include "sim/TsSource.h"
#include "support/TempDir.h"
#include "support/DocumentedDatagrams.h"
#include "support/UdpProbe.h"

#include <gtest/gtest.h>
#include <thread>

using namespace tervane::sim;
using namespace tervane::testsupport;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kPayload = 1428;

SimOptions streamOptions() {
    SimOptions o;
    o.port = 0;
    // At 4 Mbit/s each datagram advances the stamp by 71,400 ticks; the five-second limit ends any
    // stream a test leaves running.
    o.stream.bitRate = 4'000'000;
    o.stream.tsId = 0x1234;
    o.stream.maxDurationMs = 5000;
    return o;
}

std::uint32_t timestampOf(const Bytes& d) {
    // The four stamp bytes are little-endian, starting one byte after the payload.
    return std::uint32_t(d[kPayload + 1]) | std::uint32_t(d[kPayload + 2]) << 8 | std::uint32_t(d[kPayload + 3]) << 16 |
           std::uint32_t(d[kPayload + 4]) << 24;
}
std::uint8_t sequenceOf(const Bytes& d) { return d[kPayload + 7]; }

std::vector<Bytes> collect(const UdpProbe& sink, std::size_t count) {
    std::vector<Bytes> out;
    while (out.size() < count) {
        auto d = sink.receive(1s);
        // Gives up after a second without a datagram, so callers check how many arrived.
        if (!d) break;
        out.push_back(std::move(*d));
    }
    return out;
}

Bytes joinedPayloads(const std::vector<Bytes>& datagrams) {
    Bytes ts;
    // Only the payload is kept, so packet boundaries line up across datagrams.
    for (const auto& d : datagrams) ts.insert(ts.end(), d.begin(), d.begin() + kPayload);
    return ts;
}

} // namespace

TEST(Stream, SendTsStreamsWellFormedDatagramsUntilTheStopCommand) {
    SimulatedDevice device(streamOptions());
    ASSERT_TRUE(device.start());
    UdpProbe control, sink;
    const auto ack = control.ask(device.port(), startSamplingRequest(sink.port()));
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->size(), 25u);

    const auto datagrams = collect(sink, 60);
    ASSERT_EQ(datagrams.size(), 60u);
    // 1428 TS bytes at 4 Mbit/s take 2.856 ms: 71,400 ticks of 25 MHz.
    for (std::size_t i = 0; i < datagrams.size(); ++i) {
        ASSERT_EQ(datagrams[i].size(), 1460u);
        // The sequence byte counts datagrams modulo 256.
        EXPECT_EQ(sequenceOf(datagrams[i]), i % 256);
        EXPECT_EQ(timestampOf(datagrams[i]), i * 71'400u);
    }
    const Bytes ts = joinedPayloads(datagrams);
    for (std::size_t p = 0; p + 188 <= ts.size(); p += 188) ASSERT_EQ(ts[p], 0x47) << "packet at " << p;
    // The first packet is the PAT: payload start, pointer 0, table 0, TS id 0x1234.
    EXPECT_EQ((Bytes{ts[1], ts[2], ts[4], ts[5], ts[8], ts[9]}), (Bytes{0x40, 0x00, 0x00, 0x00, 0x12, 0x34}));
    EXPECT_EQ(mpegCrc32(std::span(ts).subspan(5, 16)), 0u); // a section with its CRC checks to zero

    const auto stopAnswer = control.ask(device.port(), stopSamplingRequest());
    ASSERT_TRUE(stopAnswer);
    EXPECT_EQ(stopAnswer->size(), 25u);
    // Streaming has stopped by the time the stop answer arrives.
    EXPECT_FALSE(device.streaming());
    // Datagrams already in flight are drained first, so the 200 ms wait can only see datagrams
    // sent after the stop.
    while (sink.receive(50ms)) {
    } // drain what was in flight
    EXPECT_EQ(sink.receive(200ms), std::nullopt);
}

TEST(Stream, DroppedDatagramsLeaveGapsAndCountersWrapWhenStartedNearTheEnd) {
    SimOptions o = streamOptions();
    // Every fourth counted datagram is dropped, so sequences 253, 1, 5 and 9 never arrive.
    o.stream.dropEvery = 4;
    o.stream.countersNearWrap = true;
    SimulatedDevice device(o);
    ASSERT_TRUE(device.start());
    UdpProbe control, sink;
    ASSERT_TRUE(control.ask(device.port(), startSamplingRequest(sink.port())));
    const auto datagrams = collect(sink, 12);
    control.ask(device.port(), tsOffRequest());
    ASSERT_EQ(datagrams.size(), 12u);
    // Sent: sequences 250 251 252 [253 dropped] 254 255 0 [1] 2 3 4 [5] 6 7 8 [9] 10 11 12 ...
    const std::uint8_t expected[] = {250, 251, 252, 254, 255, 0, 2, 3, 4, 6, 7, 8};
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(sequenceOf(datagrams[i]), expected[i]) << i;
    // Started near wrap, the stamp begins 250,000 ticks below 0xFFFFFFFF.
    EXPECT_EQ(timestampOf(datagrams[0]), 0xFFFFFFFFu - 250'000u);
    // 250,001 ticks after the start the 32-bit stamp has wrapped; the fourth datagram
    // received is the fifth counted, 4 x 71,400 ticks in.
    EXPECT_EQ(timestampOf(datagrams[3]), 285'600u - 250'001u);
}

TEST(Stream, PacketsOf204BytesAndAStreamThatEndsByItself) {
    SimOptions o = streamOptions();
    o.stream.packetSize = 204;
    o.stream.maxDurationMs = 150;
    SimulatedDevice device(o);
    ASSERT_TRUE(device.start());
    UdpProbe control, sink;
    ASSERT_TRUE(control.ask(device.port(), startSamplingRequest(sink.port())));
    const auto datagrams = collect(sink, 20);
    ASSERT_EQ(datagrams.size(), 20u);
    const Bytes ts = joinedPayloads(datagrams);
    for (std::size_t p = 0; p + 204 <= ts.size(); p += 204) {
        ASSERT_EQ(ts[p], 0x47) << p;
        // Byte 188 of every 204-byte packet is zero.
        ASSERT_EQ(ts[p + 188], 0x00) << p; // parity bytes
    }
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(device.streaming());
    // 150 ms at 2.856 ms per datagram is about 52 datagrams.
    EXPECT_LE(device.streamDatagramsSent(), 60u); // 150 ms at 2.856 ms each, with slack
}

TEST(Stream, ATsFileIsPlayedInALoopAndANewRequestMovesTheStream) {
    tervane::testsupport::TempDir dir;
    Bytes file(1000);
    // 1000 bytes is no multiple of 188 and the bytes follow i x 7, so a loop back to the start
    // shows at payload byte 1000.
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7);
    tervane::testsupport::writeBytes(dir.file("in.ts"), file);
    SimOptions o = streamOptions();
    o.stream.tsFile = dir.file("in.ts");
    SimulatedDevice device(o);
    ASSERT_TRUE(device.start());
    UdpProbe control, first, second;
    ASSERT_TRUE(control.ask(device.port(), startSamplingRequest(first.port())));
    const auto d = collect(first, 1);
    ASSERT_EQ(d.size(), 1u);
    // i % file.size() wraps to the file's start after 1000 bytes.
    for (std::size_t i = 0; i < kPayload; ++i) ASSERT_EQ(d[0][i], file[i % file.size()]) << i;

    ASSERT_TRUE(control.ask(device.port(), startSamplingRequest(second.port())));
    // A second start request moves the stream; datagrams already in flight to the first sink are
    // drained before checking it stays quiet.
    while (first.receive(50ms)) {
    }
    EXPECT_EQ(collect(second, 3).size(), 3u);
    EXPECT_EQ(first.receive(100ms), std::nullopt);
    control.ask(device.port(), tsOffRequest());

    SimOptions missing = streamOptions();
    missing.stream.tsFile = dir.file("absent.ts");
    SimulatedDevice broken(missing);
    std::string error;
    // A missing file makes start fail, and the error names the file.
    EXPECT_FALSE(broken.start(&error));
    EXPECT_NE(error.find("absent.ts"), std::string::npos);
}

TEST(Stream, ARequestForPortZeroIsNotAcknowledged) {
    SimulatedDevice device(streamOptions());
    ASSERT_TRUE(device.start());
    UdpProbe control;
    // A start request naming port 0 gets no answer and starts no stream.
    EXPECT_EQ(control.ask(device.port(), startSamplingRequest(0), 200ms), std::nullopt);
    EXPECT_FALSE(device.streaming());
}

TEST(TsSource, GeneratedStreamHasTheChosenNullShareAndTablesOnTheirPids) {
    StreamOptions o;
    o.nullSharePercent = 10;
    TsSource source = TsSource::generated(o);
    // 2000 x 188 x 8 = 3,008,000 bits, which is 752 ms at 4 Mbit/s.
    Bytes ts(2000 * 188); // 752 ms at the default 4 Mbit/s
    source.fill(ts);
    int nulls = 0, pats = 0, pmts = 0;
    for (std::size_t p = 0; p < ts.size(); p += 188) {
        ASSERT_EQ(ts[p], 0x47);
        // The 13-bit PID is the low five bits of byte 1 followed by byte 2.
        const int pid = (ts[p + 1] & 0x1F) << 8 | ts[p + 2];
        nulls += pid == 0x1FFF;
        // A PAT packet counts only when byte 1 is exactly 0x40, payload start on PID 0; a PMT
        // counts on PID 0x100 when byte 5 holds table id 2.
        pats += pid == 0 && ts[p + 1] == 0x40;
        pmts += pid == 0x100 && ts[p + 5] == 0x02;
    }
    // 10 percent of 2000 packets is exactly 200 null packets.
    EXPECT_EQ(nulls, 200);
    EXPECT_GT(pats, 10);
    EXPECT_GT(pmts, 10);
    EXPECT_EQ(mpegCrc32(ascii("123456789")), 0x0376E6E7u); // the MPEG-2 CRC check value
}
