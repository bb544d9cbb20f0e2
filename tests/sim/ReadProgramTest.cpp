/*
 * Programs module blocks of a simulated device over UDP with load-data datagrams and reads all
 * four 250-byte blocks back, checking which setting bytes are echoed, which bytes carry live
 * status, and how reset, absent modules, the read operation and calibration records are handled.
 * loadData places the block in the addressed module's slot of a 1000-byte image behind the request
 * head; the device acknowledges with a 25-byte answer naming the module. Readbacks are 1032 bytes,
 * a 32-byte head plus four blocks. The fixture runs a type 324 device, and the last two tests
 * start their own devices of other types to check type-specific bytes.
 */
#include "sim/SimulatedDevice.h"
#include "support/DocumentedDatagrams.h"
#include "support/UdpProbe.h"

#include <gtest/gtest.h>
#include <cmath>
#include <thread>

using namespace tervane::sim;
using namespace tervane::testsupport;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kHead = 32;
constexpr std::size_t kBlock = 250;

// Port 0 picks a free port; version 4.2 reappears at block bytes 115 and 116, and the 200 ms reset
// silence keeps resetAndWait short.
SimOptions optionsFor(std::uint16_t type) {
    SimOptions o;
    o.port = 0;
    o.typeCode = type;
    o.versionMajor = 4;
    o.versionMinor = 2;
    o.resetSilenceMs = 200;
    return o;
}

// A module block as the window programs it, written out byte by byte.
Bytes programmedBlock(std::uint8_t operation) {
    Bytes b(kBlock, 0);
    // Byte 0 is the operation: the tests use 5 to program, 7 to program and keep across reset, and
    // 4 to read.
    b[0] = operation;
    b[2] = 0x75;      // 117 dBuV half-step code
    b[4] = 1;         // RF on
    b[5] = 1 * 8 + 5; // roll-off 1, 256QAM
    b[6] = 2;         // DAVIC
    b[9] = 3;
    b[10] = 0x52;
    b[11] = 9; // inverse
    b[17] = 3;
    b[19] = 1;
    b[20] = 3;
    b[21] = 7;
    b[25] = 0x75;
    b[26] = 0xC2;
    b[27] = 0x8F; // 6900 kS/s
    b[57] = 0x4D;
    b[58] = 0x1E;
    b[59] = 0xB8;
    b[60] = 0x52;
    b[87] = 16;
    b[90] = 15;
    b[94] = 2;
    b[98] = 1;
    b[101] = 2; // stuffing for 6 MHz
    b[102] = 1;
    // Byte 128 holds the comment length and the characters follow from 129.
    b[128] = 5;
    for (int i = 0; i < 5; ++i) b[129 + i] = static_cast<std::uint8_t>("Hello"[i]);
    b[200] = 0x8D;
    b[201] = 0x36; // 36150 kHz
    b[202] = 0x01;
    b[203] = 0xDA;
    b[204] = 0x05;
    b[205] = 0xDC;                                                                 // 474 MHz + 1500
    const std::uint8_t when[8] = {0x00, 0x00, 0x00, 0x00, 0x80, 0x3E, 0xE6, 0x40}; // 45556.0 days
    std::copy(std::begin(when), std::end(when), b.begin() + 240);
    return b;
}

Bytes loadData(std::uint8_t module, const Bytes& block) {
    Bytes image(1000, 0);
    // A module outside 1 to 4 leaves the image all zeros, so modules 0 and 5 can be sent without
    // writing past the image.
    if (module >= 1 && module <= 4) std::copy(block.begin(), block.end(), image.begin() + (module - 1) * kBlock);
    return concat({ascii("QV-Net"),
                   {0x18, 0x07},
                   ascii(" Load Data"),
                   ascii("E5"),
                   {module},
                   ascii(" QAM  modulator - pgm"),
                   image});
}

Bytes ackFor(std::uint8_t module) {
    Bytes a = concat({ascii("QV-Net"), {0x18, 0x07}});
    // The acknowledgement is the head, two bytes, zeros up to 25 bytes, and the module number at
    // offset 20.
    a.resize(25, 0);
    a[20] = module;
    return a;
}

Bytes blockOf(const Bytes& readback, int module) {
    // Module m starts at 32 + (m - 1) x 250; module 2, for example, at 282.
    const auto at = static_cast<std::ptrdiff_t>(kHead + static_cast<std::size_t>(module - 1) * kBlock);
    return Bytes(readback.begin() + at, readback.begin() + at + static_cast<std::ptrdiff_t>(kBlock));
}

// The settings bytes the device keeps and echoes.
const std::size_t kEchoedOffsets[] = {2,   4,   5,   6,   9,   11,  21,  24,  25,  26,  27,  85,  86,
                                      87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,
                                      100, 101, 102, 103, 104, 128, 129, 130, 131, 132, 133, 200, 201,
                                      202, 203, 204, 205, 240, 241, 242, 243, 244, 245, 246, 247};

void expectEchoes(const Bytes& got, const Bytes& sent) {
    for (std::size_t off : kEchoedOffsets) EXPECT_EQ(got[off], sent[off]) << "offset " << off;
}

class ReadProgram : public ::testing::Test {
protected:
    Bytes read() {
        auto answer = probe.ask(device.port(), readDataRequest());
        // No answer yields an empty vector, so a size or offset check fails instead of
        // dereferencing nullopt.
        return answer ? *answer : Bytes{};
    }
    void resetAndWait() {
        // Counting datagrams before the reset lets the wait tell the reset's own arrival from
        // earlier traffic; waiting out the reset silence afterwards keeps the next read from going
        // unanswered.
        const std::size_t seen = device.received().size();
        probe.send(device.port(), resetRequest());
        ASSERT_TRUE(device.waitForReceived(seen + 1, 1s));
        ASSERT_TRUE(eventually([&] { return !device.inResetSilence(); }));
    }
    SimulatedDevice device{optionsFor(324)};
    UdpProbe probe;
};

} // namespace

TEST_F(ReadProgram, ProgrammedBlockComesBackInItsModuleWithLiveStatusWhereTheDecoderReadsIt) {
    ASSERT_TRUE(device.start());
    const Bytes block = programmedBlock(5);
    EXPECT_EQ(probe.ask(device.port(), loadData(2, block)), ackFor(2));

    const Bytes answer = read();
    ASSERT_EQ(answer.size(), 1032u);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 6), ascii("QV-Net"));
    // Bytes 16 and 17 read 0x0144 = 324, the fixture's type code.
    EXPECT_EQ(answer[16], 0x01);
    EXPECT_EQ(answer[17], 0x44);

    const Bytes m2 = blockOf(answer, 2);
    expectEchoes(m2, block);
    // Sent as operation 5, byte 0 comes back as 0, marking the module present.
    EXPECT_EQ(m2[0], 0);    // present
    EXPECT_EQ(m2[1], 40);   // type above 9: the raw byte is degrees C
    EXPECT_EQ(m2[3], 0x75); // measured level follows the setting
    EXPECT_EQ(m2[18], 1);   // QAM lock indicator with counters 81, 82 at zero
    EXPECT_EQ(m2[81], 0);
    EXPECT_EQ(m2[82], 0);
    EXPECT_EQ(m2[83], 3); // TS input: 188-byte packets
    EXPECT_NE(m2[80], 0); // RF lock
    // The symbol-rate bytes sent at 25 to 27 are also reported at 49 to 51.
    EXPECT_EQ((Bytes{m2[49], m2[50], m2[51]}), (Bytes{0x75, 0xC2, 0x8F}));
    EXPECT_EQ(m2[115], 4); // firmware version
    EXPECT_EQ(m2[116], 2);
    // 0x1D4C is 7500.
    EXPECT_EQ((Bytes{m2[120], m2[121]}), (Bytes{0x1D, 0x4C})); // 7500
    EXPECT_EQ(m2[123], 0);                                     // type 12 without PCR corrector
    EXPECT_EQ(m2[124], 0x4B);
    EXPECT_EQ(m2[125], 12);

    // The other modules keep their own (factory) settings.
    const Bytes m1 = blockOf(answer, 1);
    EXPECT_EQ(m1[125], 12);
    EXPECT_EQ(m1[128], 15);
    // The factory comment length of 15 matches the 15 characters of "Factory setting".
    EXPECT_EQ(std::string(m1.begin() + 129, m1.begin() + 144), "Factory setting");
}

TEST_F(ReadProgram, PlainProgrammingIsLostOnResetAndProgramAndKeepSurvivesIt) {
    ASSERT_TRUE(device.start());
    const Bytes kept = programmedBlock(7);
    Bytes plain = programmedBlock(5);
    plain[128] = 3; // a different comment length tells them apart
    EXPECT_EQ(probe.ask(device.port(), loadData(3, kept)), ackFor(3));
    // The plain programming comes after the kept one, so it is what reads back before the reset.
    EXPECT_EQ(probe.ask(device.port(), loadData(3, plain)), ackFor(3));
    EXPECT_EQ(blockOf(read(), 3)[128], 3);
    resetAndWait();
    // After the reset the kept block is back in every echoed byte.
    expectEchoes(blockOf(read(), 3), kept);
    EXPECT_EQ(device.keptBlock(3)->at(0), 7);
}

TEST_F(ReadProgram, ModulesTheDeviceLacksAreNeitherAcknowledgedNorApplied) {
    SimulatedDevice single(optionsFor(315));
    ASSERT_TRUE(single.start());
    const auto before = single.programmedBlock(1);
    // Type 315 has only module 1, so modules 0, 2 and 5 get no acknowledgement within 150 ms and
    // module 1 stays as it was.
    for (std::uint8_t module : std::initializer_list<std::uint8_t>{0, 2, 5})
        EXPECT_EQ(probe.ask(single.port(), loadData(module, programmedBlock(5)), 150ms), std::nullopt);
    EXPECT_EQ(single.programmedBlock(1), before);
    EXPECT_EQ(single.programmedBlock(2), std::nullopt);

    const auto answer = probe.ask(single.port(), readDataRequest());
    ASSERT_TRUE(answer);
    // Each absent module reads back as 250 bytes of 0xFF.
    for (int m = 2; m <= 4; ++m) EXPECT_EQ(blockOf(*answer, m), Bytes(kBlock, 0xFF)) << "module " << m;
}

TEST_F(ReadProgram, ReadOperationIsAcknowledgedWithoutChangingTheSettings) {
    ASSERT_TRUE(device.start());
    const auto before = device.programmedBlock(1);
    // Operation 4 is acknowledged like a programming but leaves the block unchanged.
    EXPECT_EQ(probe.ask(device.port(), loadData(1, programmedBlock(4))), ackFor(1));
    EXPECT_EQ(device.programmedBlock(1), before);
}

TEST_F(ReadProgram, ACalibrationRecordIsAdoptedAndEchoed) {
    ASSERT_TRUE(device.start());
    Bytes block = programmedBlock(5);
    const std::uint8_t record[] = {0x55, 0xFF, 0xF6, 0x34, 0xE0, 0x0E, 0xD8, 0x32, 0x03, 0x00, 0xAA};
    // The record fills offsets 117 to 127 of the block.
    std::copy(std::begin(record), std::end(record), block.begin() + 117);
    EXPECT_EQ(probe.ask(device.port(), loadData(1, block)), ackFor(1));
    const Bytes m1 = blockOf(read(), 1);
    // Offsets 118 to 121 and 124 read back the record's bytes at positions 1 to 4 and 7, 0xFF,
    // 0xF6, 0x34, 0xE0 and 0x32; offset 125 would take the record's 0x03 but stays 12.
    EXPECT_EQ((Bytes{m1[118], m1[119], m1[120], m1[121], m1[124]}), (Bytes{0xFF, 0xF6, 0x34, 0xE0, 0x32}));
    EXPECT_EQ(m1[125], 12); // the type index stays the device's own
    EXPECT_EQ(device.calibration().oscillatorPpm, -10);
}

TEST(ReadbackLevels, SingleTypesReportTemperatureAndLevelThatTheDisplayFormulasTurnBack) {
    SimulatedDevice device(optionsFor(315));
    ASSERT_TRUE(device.start());
    UdpProbe probe;
    const auto answer = probe.ask(device.port(), readDataRequest());
    ASSERT_TRUE(answer);
    const Bytes m1 = blockOf(*answer, 1);
    EXPECT_EQ(m1[125], 5);
    // Temperature: byte 1 x (byte 122 << 8 | byte 123) / 2560, rounded, minus 273.
    const int v = m1[122] * 256 + m1[123];
    const int scaled = m1[1] * v;
    // Integer division with rounding up only when the remainder exceeds half of 2560.
    const int kelvin = scaled / 2560 + (scaled % 2560 > 1280 ? 1 : 0);
    EXPECT_EQ(kelvin - 273, 40);
    // Level: X = code x 10000 / calibration, dBuV = 20 ln X / 2.3 + 74, near (setting + 170) / 2.
    const int code = m1[3];
    ASSERT_GE(code, 31);
    const int x = code * 10000 / (m1[120] * 256 + m1[121]);
    // Natural log scaled by 20 / 2.3, plus 74, must land within half a dBuV of halfway between the
    // set level byte and 170.
    EXPECT_NEAR(20 * std::log(x) / 2.3 + 74, (m1[2] + 170) / 2.0, 0.5);
}

TEST(ReadbackLevels, Type319KeepsItsSynthesizerLevelBytesAndPcrTypesFlagTheirVariant) {
    SimulatedDevice quad319(optionsFor(319));
    SimOptions pcr = optionsFor(321);
    pcr.pcrVariant = true;
    SimulatedDevice asiPcr(pcr);
    ASSERT_TRUE(quad319.start());
    ASSERT_TRUE(asiPcr.start());
    UdpProbe probe;
    const auto a = probe.ask(quad319.port(), readDataRequest());
    const auto b = probe.ask(asiPcr.port(), readDataRequest());
    ASSERT_TRUE(a && b);
    const Bytes q = blockOf(*a, 4);
    EXPECT_EQ(q[125], 9);
    // Module 4 of a type 319 reports type index 9 and keeps level code 115, half step 0 and RF on
    // at 73 to 75.
    EXPECT_EQ((Bytes{q[73], q[74], q[75]}), (Bytes{115, 0, 1})); // level code, half step, RF on
    const Bytes p = blockOf(*b, 1);
    EXPECT_EQ(p[125], 10);
    // Byte 123 is 1 for the PCR variant, where the type 324 device without a corrector reports 0.
    EXPECT_EQ(p[123], 1);
    EXPECT_EQ(p[85], 0xBC); // clock synthesizer bytes instead of the stuffing divider
}
