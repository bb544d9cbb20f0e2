// The Wireshark dissector (tools/wireshark/qvnet.lua) read by tshark: a real exchange between
// tervanectl and the simulated controller, recorded by a loopback relay, with every field the
// window relies on decoded (the read-back's blocks as the read-back decoder reads them); and
// short or odd datagrams, which must come out marked malformed and never as a dissector error.

#include "../cli/CliHarness.h"
#include "common/Windows1252.h"
#include "config/Readback.h"
#include "device/DeviceCatalogue.h"
#include "link/Datagrams.h"
#include "sim/SimulatedDevice.h"
#include "sim/StreamSender.h"
#include "support/DocumentedDatagrams.h"
#include "support/TempDir.h"
#include "tools/PcapWriter.h"
#include "tools/RecordingRelay.h"
#include "tools/TsharkRun.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tervane::tooltest {
namespace {

using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// Skips the test, rather than failing it, when neither fixed tshark path is executable. The macro
// expands to a bare if, so use it only as a whole statement.
#define SKIP_WITHOUT_TSHARK()                                                                                          \
    if (tsharkPath().empty()) GTEST_SKIP() << "tshark is not installed (scripts/setup installs it)"

// The frames whose layers carry the protocol, in capture order.
std::vector<json> framesOf(const json& packets, const std::string& protocol) {
    // Takes the protocol's subtree from each frame that has one; frames without it are left out.
    std::vector<json> out;
    for (const json& p : packets)
        if (p.contains(protocol)) out.push_back(p[protocol]);
    return out;
}

// The checks shared by every run: tshark exits 0, nothing about Lua appears on stderr, and no
// frame anywhere carries the qvnet.internal key.
void expectNoDissectorTrouble(const TsharkResult& r) {
    EXPECT_EQ(r.exitStatus, 0) << r.errors;
    EXPECT_EQ(r.errors.find("Lua"), std::string::npos) << r.errors;
    EXPECT_FALSE(has(r.packets, "qvnet.internal"));
}

// Formats the value as printf's %.1f does, so 61.37 becomes "61.4", matching the one-decimal RF
// level text expected below.
std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

TEST(WiresharkDissector, DecodesARealExchangeBetweenTervanectlAndTheSimulator) {
    SKIP_WITHOUT_TSHARK();
    sim::SimOptions options;
    options.port = 0;
    // Type 324 and serial 2417 come back below in the status reply fields.
    options.typeCode = 324;
    options.serial = 2417;
    options.stream.bitRate = 1'000'000; // about 90 stream datagrams in the one-second sample
    sim::SimulatedDevice device(options);
    ASSERT_TRUE(device.start());
    RecordingRelay relay;
    // The relay sits between tervanectl and the simulator, so every datagram of the exchange
    // passes through it and is recorded.
    ASSERT_TRUE(relay.start(device.port()));

    testsupport::TempDir folder;
    // tervanectl is told to take its stream on this port. The relay passes the stream on to it,
    // and the dissector's preferences are given the same port.
    const std::uint16_t streamPort = clitest::freeLoopbackPort();
    const std::vector<std::string> common = {"--address",    "127.0.0.1",
                                             "--port",       std::to_string(relay.controllerPort()),
                                             "--local-port", std::to_string(clitest::freeLoopbackPort()),
                                             "--ts-port",    std::to_string(streamPort),
                                             "--workdir",    folder.path()};
    // Each command runs as its own tervanectl process against the relay's controller port. By the
    // expected request list below, input and sample each give two requests, and set gives none.
    const std::vector<std::vector<std::string>> commands = {
        {"query"},
        {"input", "3"},
        {"store-input"},
        {"set", "--memory", "7", "rf=474.25", "constellation=256QAM", "symbolrate=6875", "inserter=on", "remover=on"},
        {"program", "--memory", "7"},
        {"read"},
        {"sample"},
        {"ts-off"}};
    for (const auto& command : commands) {
        std::vector<std::string> arguments = common;
        arguments.insert(arguments.end(), command.begin(), command.end());
        const clitest::RunResult run = clitest::runTervanectl(arguments);
        ASSERT_EQ(run.exitStatus, 0) << command.front() << ": " << run.err;
    }
    // The relay is stopped before its capture is read, so its thread has joined and nothing more
    // can be appended.
    relay.stop();
    const std::vector<CapturedDatagram> captured = relay.captured();
    std::string error;
    ASSERT_TRUE(writePcap(folder.file("exchange.pcap"), captured, error)) << error;

    // The dissector's ports are set to the relay's controller port and to tervanectl's stream
    // port, which are the ports the recorded datagrams carry.
    const TsharkResult r =
        runTshark(folder.file("exchange.pcap"), {"qvnet.controller_port:" + std::to_string(relay.controllerPort()),
                                                 "qvnet.stream_port:" + std::to_string(streamPort)});
    expectNoDissectorTrouble(r);
    // None of these fault markers may appear anywhere in a clean exchange.
    for (const char* fault : {"qvnet.malformed", "qvnet.wrong_head", "qvnet.wrong_size", "qvnet_ts.malformed",
                              "qvnet_ts.sequence_gap", "qvnet.no_request"})
        EXPECT_FALSE(has(r.packets, fault)) << fault;

    std::vector<std::string> requests;
    std::vector<json> answers;
    // Every qvnet frame not marked as a request counts as an answer, so answers pair with requests
    // by index. answers[2] belongs to the second input step, answers[4] to Load Data, answers[5]
    // to Read Data and answers[6] to Start sampling.
    for (const json& frame : framesOf(r.packets, "qvnet")) {
        if (firstOf(frame, "qvnet.kind") == "request") requests.push_back(firstOf(frame, "qvnet.command"));
        else answers.push_back(frame);
    }
    EXPECT_EQ(requests, (std::vector<std::string>{"Query", "Input selector, step 1", "Input selector, step 2",
                                                  "Store output selector", "Load Data", "Read Data", "Start sampling",
                                                  "Stop sampling", "TS off"}));
    ASSERT_EQ(answers.size(), requests.size());

    const json& status = answers[0];
    EXPECT_EQ(firstOf(status, "qvnet.answer"), "Status reply");
    EXPECT_EQ(firstOf(status, "qvnet.status.type"), "324");
    EXPECT_EQ(firstOf(status, "qvnet.status.model"), "QV-324");
    EXPECT_EQ(firstOf(status, "qvnet.status.description"), "QAM Modulator - Quad - ASI");
    EXPECT_EQ(firstOf(status, "qvnet.status.serial"), "2417");
    EXPECT_EQ(firstOf(status, "qvnet.status.version"), "2.5");
    EXPECT_EQ(firstOf(answers[2], "qvnet.input"), "3"); // after the second step
    const std::vector<json> frames = framesOf(r.packets, "qvnet");
    // Finds the first frame with the given command name, or returns a null json when there is
    // none. firstOf then gives empty text, so the expectation fails instead of throwing.
    const auto request = [&](const std::string& name) {
        for (const json& f : frames)
            if (firstOf(f, "qvnet.command") == name) return f;
        return json();
    };
    EXPECT_EQ(firstOf(request("Input selector, step 1"), "qvnet.input"), "3");
    // The request as recorded still carries tervanectl's stream port, because the relay records it
    // before the rewrite.
    EXPECT_EQ(firstOf(request("Start sampling"), "qvnet.stream_port"), std::to_string(streamPort));
    EXPECT_EQ(firstOf(answers[4], "qvnet.answer"), "Program acknowledgement");
    EXPECT_EQ(firstOf(answers[6], "qvnet.answer"), "Sampling answer");

    // Load Data: module 1 carries memory 7; the other blocks stay unwritten.
    const json load = request("Load Data");
    // Memory 7 from the set and program commands is expected in module 1.
    EXPECT_EQ(firstOf(load, "qvnet.load.module"), "1");
    // One block tree per module, four in all, because block_tree keys are gathered from every
    // depth.
    const std::vector<json> loadBlocks = valuesOf(load, "qvnet.block_tree");
    ASSERT_EQ(loadBlocks.size(), 4u);
    EXPECT_EQ(firstOf(loadBlocks[0], "qvnet.block.rf_frequency"), "474.250");
    EXPECT_EQ(firstOf(loadBlocks[0], "qvnet.block.symbol_rate"), "6875");
    // Constellation and operation are compared as the raw numbers the dissector is expected to
    // show for 256QAM and for inserter and remover both on.
    EXPECT_EQ(firstOf(loadBlocks[0], "qvnet.block.constellation"), "5");
    EXPECT_EQ(firstOf(loadBlocks[0], "qvnet.block.operation"), "5");
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(firstOf(loadBlocks[i], "qvnet.block.state"), "not written");

    // The read-back: every block as the program's decoder reads the same bytes.
    const json& readback = answers[5];
    EXPECT_EQ(firstOf(readback, "qvnet.answer"), "Read-back");
    Bytes answerBytes;
    // The last captured datagram of the read-back size is taken as the read-back answer, and the
    // same bytes go to the program's decoder.
    for (const CapturedDatagram& d : captured)
        if (d.bytes.size() == link::kReadbackSize) answerBytes = d.bytes;
    const std::vector<json> blocks = valuesOf(readback, "qvnet.block_tree");
    ASSERT_EQ(blocks.size(), 4u);
    // Modules run from 1 to 4 while blocks are indexed from 0, hence module - 1 below.
    for (int module = 1; module <= 4; ++module) {
        SCOPED_TRACE("QAM " + std::to_string(module));
        const json& b = blocks[static_cast<std::size_t>(module - 1)];
        config::ReadbackInputs in;
        in.answer = answerBytes;
        in.module = module;
        const config::ReadbackResult d = config::DecodeReadback(in);
        ASSERT_EQ(d.module, module);
        using settings::Field;
        EXPECT_EQ(firstOf(b, "qvnet.block.model"), device::modulatorByRow(d.typeIndex)->model);
        EXPECT_EQ(firstOf(b, "qvnet.block.rf_frequency"), config::formatRfFrequency(d.memory0[Field::RfFrequency]));
        // Only the low 24 bits of the stored symbol-rate field are compared.
        EXPECT_EQ(firstOf(b, "qvnet.block.symbol_rate"), std::to_string(d.memory0[Field::SymbolRate] & 0xFFFFFF));
        EXPECT_EQ(firstOf(b, "qvnet.block.temperature"), std::to_string(d.temperature));
        EXPECT_EQ(firstOf(b, "qvnet.block.qam_locked"), d.qamLocked ? "1" : "0");
        EXPECT_EQ(firstOf(b, "qvnet.block.if_frequency"), std::to_string(d.memory0[Field::IfFrequency]));
        // These frequencies and the RF level are checked only when the decoder yields a value for
        // this block.
        if (d.ncoFrequency) {
            EXPECT_EQ(firstOf(b, "qvnet.block.nco_frequency"), std::to_string(*d.ncoFrequency));
        }
        if (d.pllFrequency) {
            EXPECT_EQ(firstOf(b, "qvnet.block.pll_frequency"), std::to_string(*d.pllFrequency));
        }
        if (d.rfLevelDbuv) {
            EXPECT_EQ(firstOf(b, "qvnet.block.rf_level"), oneDecimal(*d.rfLevelDbuv) + " dBuV");
        }
        // The decoder's comment is in Windows-1252, so it is converted to UTF-8 before being
        // compared with tshark's text.
        EXPECT_EQ(firstOf(b, "qvnet.block.comment"), common::windows1252ToUtf8(d.memory0Comment));
    }
    // Module 1 must also show the values the set command wrote, not merely agree with the decoder.
    EXPECT_EQ(firstOf(blocks[0], "qvnet.block.rf_frequency"), "474.250");
    EXPECT_EQ(firstOf(blocks[0], "qvnet.block.symbol_rate"), "6875");

    // The stream: consecutive sequence counters and rising 25 MHz time stamps.
    const std::vector<json> stream = framesOf(r.packets, "qvnet_ts");
    // At least ten stream frames are required, well below the roughly 90 the bit rate above should
    // give.
    ASSERT_GE(stream.size(), 10u);
    for (std::size_t i = 1; i < stream.size(); ++i) {
        // Sequence counters rise by one and wrap from 255 to 0, hence the modulo 256.
        EXPECT_EQ(std::stoi(firstOf(stream[i], "qvnet_ts.sequence")),
                  (std::stoi(firstOf(stream[i - 1], "qvnet_ts.sequence")) + 1) % 256);
        // Each stream frame's delta from the previous time stamp must be positive.
        EXPECT_GT(std::stod(firstOf(stream[i], "qvnet_ts.delta_us")), 0.0);
    }
}

// A hand-made capture on the default ports: every command by name, then short and odd
// datagrams of every kind, each marked as it should be.
TEST(WiresharkDissector, NamesEveryCommandAndMarksShortOrOddDatagramsWithoutFailing) {
    SKIP_WITHOUT_TSHARK();
    std::vector<CapturedDatagram> capture;
    // Requests go from port 40000 to 56788 and replies come back from 56788. The {} time stamp
    // value-initialises to the epoch for every entry.
    const auto toController = [&](Bytes bytes) {
        capture.push_back({0x7F000001, 40000, 0x7F000001, 56788, std::move(bytes), {}});
    };
    const auto toClient = [&](Bytes bytes) {
        capture.push_back({0x7F000001, 56788, 0x7F000001, 40000, std::move(bytes), {}});
    };
    // Each odd stream datagram comes on a flow of its own, so the counter checks see only theirs.
    std::uint16_t streamSource = 50000;
    // streamSource is captured by reference, so each datagram takes the source port that is
    // current when it is pushed.
    const auto toStream = [&](Bytes bytes) {
        capture.push_back({0x7F000001, streamSource, 0x7F000001, 56789, std::move(bytes), {}});
    };
    // The commands as the controller's table writes them.
    const Bytes image(1000, 0);
    for (const Bytes& d : {testsupport::queryRequest(), testsupport::resetRequest(), testsupport::selectStep1(8),
                           testsupport::selectStep2(8), testsupport::storeRequest(), testsupport::tsOffRequest(),
                           testsupport::readDataRequest(), clitest::concat({testsupport::loadDataHead(2), image}),
                           testsupport::startSamplingRequest(56789), testsupport::stopSamplingRequest()})
        toController(d);
    // Frames from firstOdd onwards are the short and odd datagrams, checked in order below.
    const std::size_t firstOdd = capture.size();

    const Bytes head = clitest::ascii("QV-Net");
    toController({});                                         // empty, left to the UDP dissector
    toController(clitest::ascii("QV-"));                      // shorter than the head
    toController(clitest::concat({head, {0x11}}));            // ends inside the code bytes
    toController(clitest::concat({head, {0x55, 0x66, 'a'}})); // unknown code
    // A request goes before each odd reply below, so every reply follows a request of its own.
    toController(testsupport::queryRequest());
    // Bytes 16 and 17 form 0x0144, which is 324, the status type checked below.
    Bytes shortReply = clitest::concat({head, Bytes(14, 0)}); // 20 bytes: type and serial, no version
    shortReply[16] = 0x01;
    shortReply[17] = 0x44;
    toClient(shortReply);
    toController(testsupport::queryRequest());
    // A 25-byte reply whose head has one letter changed.
    toClient(clitest::concat({clitest::ascii("QX-Net"), Bytes(19, 0)}));
    toController(testsupport::readDataRequest());
    // Six head bytes plus 1025 zeros make 1031 bytes, which is not the read-back size.
    toClient(clitest::concat({head, Bytes(1025, 0)})); // 1031 bytes
    Bytes cutLoad = clitest::concat({testsupport::loadDataHead(2), image});
    // Cut to 300 bytes, short of the full 1000-byte image after the head.
    cutLoad.resize(300);
    toController(cutLoad);
    // Too short for a stream datagram. The next one is 1459 bytes, one less than the 1460 bytes
    // the last test sends as a valid stream datagram.
    toStream(Bytes(10, 0x47));
    ++streamSource;
    toStream(Bytes(1459, 0));
    ++streamSource;
    // All four trailer datagrams share one flow, because streamSource is not changed inside the
    // loop.
    const std::array<std::uint8_t, 1428> payload{};
    // The stamps step by 0x100, then by 0x200 across the 32-bit wrap from 0xFFFFFF00 to 0x100,
    // then by 0x300. The sequences 254, 255, 0, 3 wrap once and then skip 1 and 2.
    const std::vector<std::pair<std::uint8_t, std::uint32_t>> trailers = {
        {254, 0xFFFFFE00u}, {255, 0xFFFFFF00u}, {0, 0x100u}, {3, 0x400u}};
    for (const auto& [sequence, stamp] : trailers) {
        const sim::StreamDatagram d = sim::buildStreamDatagram(payload, stamp, sequence);
        toStream(Bytes(d.begin(), d.end()));
    }

    testsupport::TempDir folder;
    std::string error;
    ASSERT_TRUE(writePcap(folder.file("odd.pcap"), capture, error)) << error;
    const TsharkResult r = runTshark(folder.file("odd.pcap"), {});
    expectNoDissectorTrouble(r);
    // There is one JSON frame per captured datagram, the empty one included, so frame(i) indexes
    // the capture directly.
    ASSERT_EQ(r.packets.size(), capture.size());
    const auto frame = [&](std::size_t i) { return r.packets.at(i); };

    const std::vector<std::string> names = {
        "Query",     "Reset",     "Input selector, step 1", "Input selector, step 2", "Store output selector", "TS off",
        "Read Data", "Load Data", "Start sampling",         "Stop sampling"};
    // The first ten frames are the well-formed commands, in the order they were pushed above.
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(firstOf(frame(i), "qvnet.command"), names[i]);
        EXPECT_FALSE(has(frame(i), "qvnet.malformed")) << names[i];
    }
    // Frame 2, built with selectStep1(8), is expected to show input 4.
    EXPECT_EQ(firstOf(frame(2), "qvnet.input"), "4");
    EXPECT_EQ(firstOf(frame(8), "qvnet.stream_port"), "56789");
    EXPECT_EQ(firstOf(frame(7), "qvnet.load.module"), "2");

    std::size_t i = firstOdd;
    // Each check advances i past its frame; the plain ++i lines skip the requests sent before the
    // odd replies.
    EXPECT_FALSE(frame(i++).contains("qvnet"));       // empty: Wireshark hands UDP no empty payload
    EXPECT_TRUE(has(frame(i++), "qvnet.wrong_head")); // "QV-"
    EXPECT_TRUE(has(frame(i++), "qvnet.malformed"));  // code cut
    EXPECT_TRUE(has(frame(i), "qvnet.unknown_command"));
    EXPECT_EQ(firstOf(frame(i++), "qvnet.command"), "Unknown");
    ++i;                                           // Query
    EXPECT_TRUE(has(frame(i), "qvnet.malformed")); // 20-byte status reply
    EXPECT_EQ(firstOf(frame(i), "qvnet.status.type"), "324");
    EXPECT_FALSE(has(frame(i++), "qvnet.status.version"));
    ++i;
    EXPECT_TRUE(has(frame(i++), "qvnet.wrong_head")); // "QX-Net" status reply
    ++i;                                              // Read Data
    EXPECT_TRUE(has(frame(i), "qvnet.wrong_size"));   // 1031-byte read-back
    EXPECT_TRUE(has(frame(i++), "qvnet.malformed"));  // its fourth block is cut short
    EXPECT_TRUE(has(frame(i), "qvnet.malformed"));    // Load Data cut to 300 bytes
    EXPECT_EQ(firstOf(frame(i++), "qvnet.load.module"), "2");
    EXPECT_TRUE(has(frame(i++), "qvnet_ts.malformed"));           // 10-byte stream datagram
    EXPECT_TRUE(has(frame(i++), "qvnet_ts.malformed"));           // 1459 bytes
    EXPECT_FALSE(has(frame(i++), "qvnet_ts.sequence_gap"));       // 254: the first of its flow
    EXPECT_FALSE(has(frame(i++), "qvnet_ts.sequence_gap"));       // 255
    EXPECT_FALSE(has(frame(i), "qvnet_ts.sequence_gap"));         // 0: wraps, nothing lost
    // 512 ticks at 25 MHz: 512 / 25 = 20.48 microseconds, counted from 0xFFFFFF00 to 0x100 modulo
    // 2^32.
    EXPECT_EQ(firstOf(frame(i++), "qvnet_ts.delta_us"), "20.48"); // 512 ticks across the wrap
    EXPECT_TRUE(has(frame(i), "qvnet_ts.sequence_gap"));          // 3 after 0
    // Sequence 3 after 0 means 1 and 2 are counted as lost; the time stamp shows as decimal 1024,
    // which is 0x400.
    EXPECT_EQ(firstOf(frame(i), "qvnet_ts.lost"), "2");
    EXPECT_EQ(firstOf(frame(i), "qvnet_ts.timestamp"), "1024");
}

// The ports of a QAM_ch.ini named in the preferences, with the file's own spelling of the
// section and key names (the program reads them without regard to case).
TEST(WiresharkDissector, DecodesThePortsOfTheChannelFileNamedInThePreferences) {
    SKIP_WITHOUT_TSHARK();
    testsupport::TempDir folder;
    // The same key appears in two sections with different case and spacing. Only the
    // [communication] value 40001 is expected as the controller port, with 40002 as the stream
    // port.
    testsupport::writeText(folder.file("QAM_ch.ini"),
                           "[Table1]\nportCOM=1\n[communication]\nPortCOM = 40001\nportTS=40002\n");
    // A query to the controller port, a 1460-byte zero datagram to the stream port, and a query to
    // port 1, the value from the other section.
    const std::vector<CapturedDatagram> capture = {
        {0x7F000001, 30000, 0x7F000001, 40001, testsupport::queryRequest(), {}},
        {0x7F000001, 30001, 0x7F000001, 40002, Bytes(1460, 0), {}},
        {0x7F000001, 30000, 0x7F000001, 1, testsupport::queryRequest(), {}}};
    std::string error;
    ASSERT_TRUE(writePcap(folder.file("ini.pcap"), capture, error)) << error;
    const TsharkResult r = runTshark(folder.file("ini.pcap"), {"qvnet.ini_file:" + folder.file("QAM_ch.ini")});
    expectNoDissectorTrouble(r);
    ASSERT_EQ(r.packets.size(), 3u);
    EXPECT_EQ(firstOf(r.packets[0], "qvnet.command"), "Query");
    // The all-zero stream datagram is expected to show sequence 0.
    EXPECT_EQ(firstOf(r.packets[1], "qvnet_ts.sequence"), "0");
    EXPECT_FALSE(r.packets[2].contains("qvnet")); // port 1 of another section is not taken
}

} // namespace
} // namespace tervane::tooltest
