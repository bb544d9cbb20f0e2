// Read-back decoding: hand-built blocks, hostile bytes and round trips through the writer.
#include "config/ConfigurationImage.h"
#include "config/Readback.h"
#include "device/DeviceCatalogue.h"
#include "support/RfWord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tervane::config {
namespace {

using settings::Field;

using testsupport::rf;

// A 1032-byte answer: 32 header bytes, then the image.
struct Answer {
    // Offsets skip the 32 header bytes and then land in the module's 250-byte block, the same
    // layout the decoder reads.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kReadbackAnswerSize, 0);
    std::uint8_t& at(int module, std::size_t offset) { return bytes[32 + (module - 1) * 250 + offset]; }
    void put(int module, std::size_t offset, std::vector<std::uint8_t> v) {
        std::copy(v.begin(), v.end(), bytes.begin() + 32 + (module - 1) * 250 + static_cast<std::ptrdiff_t>(offset));
    }
};

// Wraps DecodeReadback; by default it uses module 1, dBuV and no working set.
ReadbackResult decode(const Answer& a, int module = 1, bool dbm = false, const settings::SettingsSet* set = nullptr) {
    ReadbackInputs in;
    in.answer = a.bytes;
    in.module = module;
    in.dbmUnit = dbm;
    in.working = set;
    return DecodeReadback(in);
}

TEST(Readback, RfLevelAboveTypeNineInHalfDecibels) {
    Answer a;
    // Type 12 at offset 125 selects the half-decibel format: byte 3's low seven bits are dB, bit 7
    // adds 0.5, and byte 4 = 1 is output on.
    a.at(1, 125) = 12;
    a.at(1, 4) = 1;
    a.at(1, 3) = 0x7A;
    ReadbackResult r = decode(a);
    EXPECT_EQ(r.rfLevelText, "RF Level:  122.0 dBuV");
    EXPECT_EQ(r.rfLevelBarValue, 235);
    EXPECT_EQ(decode(a, 1, true).rfLevelText, "RF Level:  13.3 dBm"); // 13.25: half away from zero
    // 0xFA is 0x7A with the half-step bit set, so it reads 122.5.
    a.at(1, 3) = 0xFA;
    r = decode(a);
    EXPECT_EQ(r.rfLevelText, "RF Level:  122.5 dBuV");
    EXPECT_EQ(r.rfLevelBarValue, 240);
    // A code of 11 counts as an error: the bar drops to its minimum, and two service lines give
    // the code and the fault.
    a.at(1, 3) = 11;
    r = decode(a);
    EXPECT_EQ(r.rfLevelText, "RF Level:  Error found!");
    EXPECT_TRUE(r.rfLevelBarAtMinimum);
    EXPECT_EQ(r.rfLevelBar, RfLevelBar::Error);
    EXPECT_EQ(r.serviceLines[2], " RF Level Error\tCode: 11");
    EXPECT_EQ(r.serviceLines[3], " RF unlocked + RF Converter fault !");
}

TEST(Readback, RfLevelUpToTypeNineFromTheLogarithm) {
    Answer a;
    // Type 5 takes byte 2 as the level position and derives dBuV from byte 3's code. dBm is 108.75
    // lower, so 116.52 becomes 7.8, the same offset that turns 122.0 into 13.25.
    a.at(1, 125) = 5;
    a.at(1, 4) = 1;
    a.at(1, 2) = 55;
    a.at(1, 3) = 100; // X = 1000000 / 7500 = 133: 20 * ln(133) / 2.3 + 74 = 116.52
    ReadbackResult r = decode(a);
    EXPECT_EQ(r.rfLevelText, "RF Level: 116.5 dBuV   (Code: 100)");
    EXPECT_EQ(decode(a, 1, true).rfLevelText, "RF Level: 7.8 dBm   (Code: 100)");
    EXPECT_EQ(r.memory0[Field::RfLevel], 55);
    EXPECT_EQ(r.rfLevelPosition, 55);
    EXPECT_EQ(r.rfLevelBarValue, 100);
    // Code 30 shows Low instead of a number.
    a.at(1, 3) = 30;
    EXPECT_EQ(decode(a).rfLevelText, "RF Level:   Low        (Code: 30)");
    // Byte 4 = 0 replaces the level with Switched Off.
    a.at(1, 4) = 0;
    r = decode(a);
    EXPECT_EQ(r.rfLevelText, "RF Level:  Switched Off !");
    EXPECT_FALSE(r.rfOutputOn);
}

TEST(Readback, TemperatureRoundingAndCap) {
    Answer a;
    a.at(1, 125) = 5;
    // Bytes 122 and 123 form V most significant byte first.
    a.put(1, 122, {0x05, 0x00}); // V = 1280
    a.at(1, 1) = 1;              // 1280 / 2560: remainder exactly half, not rounded
    EXPECT_EQ(decode(a).temperature, -273);
    a.put(1, 122, {0x05, 0x01});
    EXPECT_EQ(decode(a).temperature, -272);
    // For type 10, byte 1 = 150 reads as the cap of 100.
    a.at(1, 125) = 10;
    a.at(1, 1) = 150;
    const ReadbackResult r = decode(a);
    EXPECT_EQ(r.temperature, 100);
    EXPECT_EQ(r.temperatureText, "RF Module Temperature:   100 C");
}

TEST(Readback, SingleOrQuadLayoutAndModuleBlock) {
    Answer a;
    // Type 12 in module 3's block marks the device as quad, so module 3 and its block are used.
    a.at(3, 125) = 12;
    a.at(3, 200) = 0x8D;
    a.at(3, 201) = 0x36;
    ReadbackResult r = decode(a, 3);
    EXPECT_TRUE(r.quad);
    EXPECT_EQ(r.module, 3);
    EXPECT_EQ(r.modulatorCountText, "Type of QAM Modulator:  Quad");
    EXPECT_EQ(r.memory0[Field::IfFrequency], 36150);
    // With type 11 the device is single: the result falls back to module 1 and reads IF 0x7530 =
    // 30000 from that block.
    a.at(3, 125) = 11; // a single device: module 1 and its block from here on
    a.at(1, 125) = 11;
    a.put(1, 200, {0x75, 0x30});
    r = decode(a, 3);
    EXPECT_FALSE(r.quad);
    EXPECT_EQ(r.module, 1);
    EXPECT_EQ(r.memory0[Field::IfFrequency], 30000);
    EXPECT_EQ(r.bandText, "Frequency Band:   50 - 860 MHz");
}

TEST(Readback, CalibrationEchoWithinThePlatformsRanges) {
    Answer a;
    a.at(1, 125) = 9;
    // ppm -10 comes from 0xFFF6, level 13574 from 0x3506 and 4189 mV from 0x105D, then the option
    // byte; type 9 is at 125.
    a.put(1, 118, {0xFF, 0xF6, 0x35, 0x06, 0x10, 0x5D, 0x32}); // -10 ppm, 13574, 4189 mV, "50 ohm"
    CalibrationRecord echo = decode(a).calibration;
    EXPECT_EQ(echo, (CalibrationRecord{-10, 13574, 4189, 1, 9}));

    // -256 clamps to -100 and 4352 mV to 4189. The level word is read unsigned, and this option
    // byte gives 0.
    a.put(1, 118, {0xFF, 0x00, 0xFF, 0xFF, 0x11, 0x00, 0x4B}); // -256 ppm, level unsigned, 4352 mV
    a.at(1, 125) = 200;                                        // no type: the next block's
    a.at(2, 125) = 13;
    echo = decode(a).calibration;
    EXPECT_EQ(echo, (CalibrationRecord{-100, 65535, 4189, 0, 13}));

    // An answer that ends before the echo reads as zero bytes: the slider minimum, no option.
    Answer shortAnswer;
    // The answer ends at offset 118 of module 1, so the whole echo and the type byte read as
    // zeros.
    shortAnswer.bytes.resize(32 + 118);
    EXPECT_EQ(decode(shortAnswer).calibration, (CalibrationRecord{0, 0, 3427, 0, 0}));
}

TEST(Readback, MissingModuleStopsTheDecode) {
    Answer a;
    // 0xFF in module 2's operation byte marks that module as absent.
    a.at(2, 0) = 0xFF;
    const ReadbackResult r = decode(a, 2);
    EXPECT_TRUE(r.moduleMissing);
    EXPECT_EQ(r.moduleMissingMessage, "QAM Module - 2 not found !\nClick Query button to select the Type of Device !");
    settings::SettingsSet set;
    set.table.setValue(2, Field::IfFrequency, 0, 123);
    // applyTo on a missing-module result leaves the set untouched.
    r.applyTo(set);
    EXPECT_EQ(set.table.value(2, Field::IfFrequency, 0), 123);
}

TEST(Readback, FecCodesBecomeListPositions) {
    Answer a;
    // Codes 10, 2 and 8 map to positions 0, 1 and 2. An unknown code such as 5 is kept in memory
    // with no row, and 0x3A gives position 0.
    const std::pair<int, std::pair<int, int>> cases[] = {
        {10, {0, 0}}, {2, {1, 1}}, {8, {2, 2}}, {5, {5, -1}}, {0x3A, {0, 0}}};
    for (const auto& [code, expected] : cases) {
        a.at(1, 6) = static_cast<std::uint8_t>(code);
        const ReadbackResult r = decode(a);
        EXPECT_EQ(r.memory0[Field::FecAndTsFlags], expected.first) << code;
        EXPECT_EQ(r.fecRow, expected.second) << code;
    }
}

TEST(Readback, SymbolRateTsStateAndServiceLines) {
    Answer a;
    a.at(1, 125) = 10;
    // Byte 24 = 1 is Auto: the rate gains the 0x2000000 flag, and the word rounds to 6900.
    a.at(1, 24) = 1;
    a.put(1, 25, {0x75, 0xC2, 0x8F}); // 6900 kS/s: truncating would give 6899
    a.put(1, 45, {0xFF, 0xFF, 0x00}); // deviation -256 / 256 * 120e6 / 2^27 = -0.89
    a.put(1, 49, {0x75, 0x55, 0x55}); // measured 6875 kS/s
    // Byte 83 = 1 selects 204-byte packets. Byte 102 = 0 (inserter off) and byte 103 = 1 (remover
    // off) give flags 0x10000.
    a.at(1, 83) = 1;
    a.at(1, 102) = 0;
    a.at(1, 103) = 1;
    // Bytes 115 and 116 form version 2.09, and 0xFFFB at 118 is the -5 ppm that appears in both
    // the service line and the calibration echo.
    a.put(1, 115, {2, 9});
    a.put(1, 118, {0xFF, 0xFB});
    // Byte 77 is shown in hex and byte 79 as eight bits.
    a.at(1, 77) = 0x1F;
    a.at(1, 79) = 0xA5;
    const ReadbackResult r = decode(a);
    EXPECT_EQ(r.memory0[Field::SymbolRate], 0x2000000 + 6900);
    EXPECT_EQ(r.symbolRateText, " Auto  6875 kS/s");
    EXPECT_EQ(r.measuredSymbolRate, 6875);
    EXPECT_EQ(r.memory0[Field::FecAndTsFlags], 0x10000);
    EXPECT_TRUE(r.removerOff);
    EXPECT_EQ(r.tsInputLabelText, "TS Input: 204 Byte/Packet");
    EXPECT_EQ(r.inserterLabelText, "Null Packet Inserter Switched Off");
    const auto has = [&](const std::string& line) {
        return std::find(r.serviceLines.begin(), r.serviceLines.end(), line) != r.serviceLines.end();
    };
    EXPECT_TRUE(has(" TS Input \t\t204 Byte/P"));
    EXPECT_TRUE(has(" Measured SR \t6875 kS/s"));
    EXPECT_TRUE(has(" PIC Version Number: \t2.09"));
    EXPECT_TRUE(has(" XTAL Offset (ppm): \t-5"));
    EXPECT_TRUE(has(" Address of I2C Error: \th1F"));
    EXPECT_TRUE(has(" RF Status:     10100101"));
    EXPECT_TRUE(has(" QAM PLL delta Sr (S/s): \t-1"));
    EXPECT_EQ(r.calibration.referenceOscillatorPpm, -5);
    EXPECT_EQ(r.memoryCaption, "Selected Memory:   M0");
    // In manual mode the text shows the written rate, not the measured one.
    a.at(1, 24) = 0;
    EXPECT_EQ(decode(a).symbolRateText, " Man   6900 kS/s");
}

TEST(Readback, StuffingDividerUsesLow32BitSignedProducts) {
    Answer a;
    a.at(1, 125) = 5;
    // a = 0x800000, b = 0x800001, C = 0x101, D = 0x100: both products wrap negative.
    a.put(1, 85, {0x7F, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0, 0, 0x01, 0x01, 0, 0, 0x01, 0x00});
    // The signed products are kept as they wrap, so the result -11 is used as it comes out.
    EXPECT_EQ(decode(a).memory0[Field::NcoFrequency], -11);
    // C * a + D * b = 1 + (-1) = 0: no division by zero, no frequency.
    a.put(1, 85, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF});
    const ReadbackResult r = decode(a);
    EXPECT_EQ(r.memory0[Field::NcoFrequency], 0);
    // A zero divisor yields 0 Hz instead of dividing.
    EXPECT_EQ(r.ncoText, "   0 Hz");
}

TEST(Readback, HostileBytesStayInsideTheBlockAndLists) {
    Answer a;
    // Length 255 is capped at 100 characters, and type 200 makes the decoder take the type from
    // module 2's block.
    a.at(1, 128) = 255;
    a.at(1, 125) = 200;
    a.at(2, 125) = 7; // absolute offset 375
    // Interleaving 99 and an all-ones byte 5 match no list item, so their rows are -1.
    a.at(1, 9) = 99;
    a.at(1, 5) = 0xFF;
    ReadbackResult r = decode(a);
    EXPECT_EQ(r.typeIndex, 7);
    EXPECT_EQ(r.memory0Comment.size(), 100u);
    EXPECT_EQ(r.interleavingRow, -1);
    EXPECT_EQ(r.constellationRow, -1);
    EXPECT_EQ(r.rollOffRow, -1); // roll-off 3 has no item

    // With every image byte 0xFF, module 4's operation byte marks it missing. Module 1, given
    // operation byte 5, still decodes to type 13, a 100-character comment and at least 20 service
    // lines.
    std::fill(a.bytes.begin() + 32, a.bytes.end(), 0xFF);
    EXPECT_TRUE(decode(a, 4).moduleMissing);
    a.at(1, 0) = 5;
    r = decode(a);
    EXPECT_EQ(r.typeIndex, 13);
    EXPECT_EQ(r.memory0Comment.size(), 100u);
    EXPECT_GE(r.serviceLines.size(), 20u);

    // 40 bytes end 8 bytes into module 1's block, so the answer is incomplete and the type reads
    // 0. An empty answer is not reported as a missing module.
    Answer shortAnswer;
    shortAnswer.bytes.resize(40);
    r = decode(shortAnswer);
    EXPECT_FALSE(r.answerComplete);
    EXPECT_EQ(r.typeIndex, 0);
    EXPECT_FALSE(decode(Answer{std::vector<std::uint8_t>{}}).moduleMissing);
}

struct TripCase {
    int type;
    bool pcrVariant;
};

class RoundTripTest : public ::testing::TestWithParam<TripCase> {};

TEST_P(RoundTripTest, WriterImageReadsBackAsTheSameSettings) {
    const auto [type, pcr] = GetParam();
    // Quad types are written and read in module 3, single types in module 1.
    const bool quad = device::isQuadRow(type);
    const int module = quad ? 3 : 1;
    settings::SettingsSet set;
    set.selectedMemory = {7, 7, 7, 7};
    settings::SettingsMemory m;
    m[Field::RfFrequency] = rf(474, 30);
    m[Field::Constellation] = 4;
    m[Field::Spectrum] = 2;
    m[Field::SymbolRate] = 6875;
    m[Field::IfFrequency] = 36150;
    m[Field::RollOff] = 2;
    m[Field::FecAndTsFlags] = 0x10101;
    m[Field::Interleaving] = 11;
    m[Field::DeburstFifo] = 15;
    m[Field::NcoFrequency] = 4567000;
    m[Field::RfLevel] = 51;
    m[Field::PllFrequency] = 6875000;
    set.table.setMemory(module, 7, m);
    // 0xE9 is a Windows-1252 byte that must come back unchanged.
    set.comments.setComment(module, 7, "Channel \xE9 21");

    ImageInputs in;
    in.module = module;
    in.working = &set;
    in.programmingMode = true;
    in.rfLevelPosition = 51;
    in.typeIndex = type;
    in.pcrVariant = pcr;
    in.useChannelTable = true;
    in.calibrationPending = true;
    in.calibration = {-7, 12000, pcr ? 3841 : 3800, 1, type}; // 3841 = 0x0F01 marks the PCR variant
    in.buildTime = 45123.25;
    const ImageResult image = BuildConfigurationImage(in);

    Answer a;
    // The whole 1000-byte image goes in after the 32-byte header, so every block lands where
    // decode expects it.
    std::copy(image.image.begin(), image.image.end(), a.bytes.begin() + 32);
    const ReadbackResult r = decode(a, module, false, &set);
    ASSERT_FALSE(r.moduleMissing);
    EXPECT_EQ(r.typeIndex, type);
    EXPECT_EQ(r.pcrVariant, pcr);
    EXPECT_EQ(r.module, module);
    const settings::SettingsMemory& back = r.memory0;
    // These fields pass through unchanged. The RF frequency is compared with the writer's rounded
    // value, not the memory's.
    for (Field f : {Field::Constellation, Field::Spectrum, Field::SymbolRate, Field::IfFrequency, Field::RollOff,
                    Field::FecAndTsFlags, Field::Interleaving, Field::DeburstFifo})
        EXPECT_EQ(back[f], m[f]) << static_cast<int>(f);
    EXPECT_EQ(back[Field::RfFrequency], image.rfFrequency);
    EXPECT_EQ(r.memory0Comment, "Channel \xE9 21");
    // Clock-synthesizer types give back the PLL frequency; the others decode the NCO from the
    // stuffing divider.
    if (device::usesClockSynthesizer(type, pcr)) {
        EXPECT_EQ(back[Field::PllFrequency], *image.pllFrequency);
        EXPECT_EQ(r.pllFrequency, *image.pllFrequency);
    } else {
        EXPECT_EQ(back[Field::NcoFrequency], m[Field::NcoFrequency]);
    }
    // The level is checked in memory for types below 9 and through selectedMemoryRfLevel for type
    // 9.
    if (type < 9) {
        EXPECT_EQ(back[Field::RfLevel], 51);
    }
    if (type == 9) {
        EXPECT_EQ(r.selectedMemoryRfLevel, 51);
    }
    EXPECT_EQ(r.calibration.referenceOscillatorPpm, -7);
    EXPECT_EQ(r.calibration.rfLevelCalibration, 12000);
    EXPECT_EQ(r.calibration.outputOption, 1);
    EXPECT_EQ(r.calibration.deviceType, type);
    EXPECT_DOUBLE_EQ(r.lastSavingTime, 45123.25);

    settings::SettingsSet applied = set;
    // applyTo fills memory 0 from the read-back and leaves memory 7 as it was.
    r.applyTo(applied);
    EXPECT_EQ(applied.table.value(module, Field::IfFrequency, 0), 36150);
    EXPECT_EQ(applied.table.memory(module, 7), m); // user memory untouched except type 9's level
}

// Covers types 0 to 13, plus the PCR variants of 10 and 12.
INSTANTIATE_TEST_SUITE_P(EveryType, RoundTripTest,
                         ::testing::Values(TripCase{0, false}, TripCase{1, false}, TripCase{2, false},
                                           TripCase{3, false}, TripCase{4, false}, TripCase{5, false},
                                           TripCase{6, false}, TripCase{7, false}, TripCase{8, false},
                                           TripCase{9, false}, TripCase{10, false}, TripCase{10, true},
                                           TripCase{11, false}, TripCase{12, false}, TripCase{12, true},
                                           TripCase{13, false}));

TEST(RoundTrip, EverySymbolRateSurvivesTheWord) {
    // Each rate goes through the truncated word and must decode to itself, so the decoder has to
    // round; without rounding, 6900 would read as 6899.
    for (std::int32_t rate = 950; rate <= 7230; ++rate) {
        Answer a;
        const std::uint32_t word = symbolRateWord(rate);
        a.put(1, 25,
              {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
               static_cast<std::uint8_t>(word)});
        ASSERT_EQ(decode(a).memory0[Field::SymbolRate], rate);
    }
}

} // namespace
} // namespace tervane::config
