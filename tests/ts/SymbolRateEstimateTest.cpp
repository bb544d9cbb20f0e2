// The symbol-rate estimate: its four cases (analysis present or not, inserter on or off),
// the check against the modulator's rate, unknown inputs and the choice of NCO frequency.

#include "ts/SymbolRateEstimate.h"

#include <gtest/gtest.h>

namespace tervane::ts::test {
namespace {

using settings::Field;
using Lines = std::vector<std::string>;

// Every estimate output starts with these two lines.
const std::string kTitle = " Estimated Symbol Rate";
const std::string kRule = " ***************************************";

// Fills only the fields the estimate reads. Record 8205 is named "SYN" and holds the packet size
// in [0], the packet count in [3] and the bit rate in [4]. Record 8220 holds the null-packet count
// in [3]. Tests that pass an empty ReportTable get the "not found" lines instead.
ReportTable analysis(std::int32_t packetSize, std::int32_t bitRate, std::int32_t packets = 1000,
                     std::int32_t nullPackets = 0) {
    ReportTable t;
    t[8205].name.assign("SYN");
    t[8205].values[0] = packetSize;
    t[8205].values[3] = packets;
    t[8205].values[4] = bitRate;
    t[8220].values[3] = nullPackets;
    return t;
}

// By default, the symbol-rate field is 6875 with the auto flag. Passing 6875 alone, as the NCO
// case does, adds the "auto mode is better" advice.
EstimateInput input(int constellation, int symbolRateItem, std::int32_t ncoHz = 0, bool inserter = false,
                    std::int32_t symbolRateField = 6875 | settings::kAutoSymbolRateFlag) {
    EstimateInput in;
    in.constellationItem = constellation;
    in.symbolRateItem = symbolRateItem;
    in.ncoFrequencyHz = ncoHz;
    in.inserterOn = inserter;
    in.memory[Field::SymbolRate] = symbolRateField;
    return in;
}

// Constellation item 3 is 64QAM. Item 0 is QPSK with 2 bits per symbol.
constexpr int k64Qam = 3;

// 38,000,000 × 204 / 188 = 41,234,042, and dividing by 6,000 (6 bits per symbol, in kS/s) gives
// 6872. Item 1 reads as a manual 6875, so the difference of -3 passes.
TEST(EstimateCase1, Stream188At38MbitFits6875) {
    const Lines expected{kTitle,
                         kRule,
                         " Packet Format \t188",
                         " TS Data Rate \t38000000 Bit/s",
                         " NPacket Inserter \tSwitched off",
                         " NPacket Remover \tdo not care",
                         " QAM Mode\t64QAM",
                         " Symbol Rate from input data:",
                         " SR1 (input) \t6872 kS/s", // 41,234,042 div 6,000
                         " ",
                         " SRate from modulator settings:",
                         " SR2 (modulator)\t6875 kS/s man",
                         " SR1-SR2 \t-3 kS/s",
                         " Result \t\tOK"};
    EXPECT_EQ(estimateSymbolRate(input(k64Qam, 1), analysis(188, 38'000'000)), expected);
}

// Item 2 is a manual 6900. 6872 − 6900 = -28 fails, where -3 passed.
TEST(EstimateCase1, SameStreamAt6900IsAnError) {
    const Lines lines = estimateSymbolRate(input(k64Qam, 2), analysis(188, 38'000'000));
    const Lines tail(lines.end() - 5, lines.end());
    EXPECT_EQ(tail, (Lines{" SR2 (modulator)\t6900 kS/s man", " SR1-SR2 \t-28 kS/s", " Symbol Rate Error !", " ",
                           " Please use Auto Symbol Rate !"}));
}

// A 204-byte rate is used unchanged: 41,234,042 / 6,000 = 6872. Item 0 is auto, so the difference
// is 0.
TEST(EstimateCase1, Packets204AreNotCorrected) {
    const Lines lines = estimateSymbolRate(input(k64Qam, 0), analysis(204, 41'234'042));
    EXPECT_EQ(lines[2], " Packet Format \t204");
    EXPECT_EQ(lines[8], " SR1 (input) \t6872 kS/s");
    EXPECT_EQ(lines[11], " SR2 (modulator)\tAuto - OK");
    EXPECT_EQ(lines[12], " SR1-SR2 \t0 kS/s");
}

// An unknown constellation ends the output after the QAM line, before any rate is computed.
TEST(EstimateCase1, UnknownConstellationStops) {
    const Lines lines = estimateSymbolRate(input(6, 0), analysis(188, 38'000'000));
    EXPECT_EQ(lines.back(), " QAM constellation \tunknown");
    EXPECT_EQ(lines.size(), 7u);
}

// Without analysis, the data rate comes from the NCO: 5,000,000 × 8 = 40,000,000 bit/s, and
// 40,000,000 / 6,000 gives 6666 kS/s.
TEST(EstimateCase0, NcoOf5MHzAt64QamWithoutAutoFlag) {
    const Lines expected{kTitle,
                         kRule,
                         " Input TS parameters not found !",
                         " Click Get Sample and Analyse TS",
                         " button !",
                         " ",
                         " NPacket Inserter \tAuto",
                         " NPacket Remover \tdo not care",
                         " NPacket Inserter \tworking",
                         " NCO frequency \t5000000 Hz",
                         " Data Rate \t40000000 Bit/s",
                         " QAM Mode\t64QAM",
                         " Symbol Rate from input data:",
                         " SR1 (input) \t6666 kS/s",
                         " ",
                         " SRate from modulator settings:",
                         " SR2 (modulator)\tAuto - OK",
                         " SR1-SR2 \t0 kS/s",
                         " Result \t\tOK",
                         " The auto mode is better !"};
    EXPECT_EQ(estimateSymbolRate(input(k64Qam, 0, 5'000'000, false, 6875), ReportTable{}), expected);
}

// With an NCO of 0 there is no rate to start from, so the output ends on two "unknown" lines.
TEST(EstimateCase0, WithoutNcoFrequencyNothingIsComputed) {
    const Lines lines = estimateSymbolRate(input(k64Qam, 0, 0), ReportTable{});
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[9], " NCO frequency \tunknown !");
    EXPECT_EQ(lines[10], " Symbol Rate   \tunknown !");
}

TEST(EstimateCase0, UnknownConstellationGivesZeroAgainstTheUserRate) {
    // With an unknown constellation the input rate comes out 0. Item 3 takes the manual rate from
    // the low 16 bits of the memory field, 0x1AE3 = 6883, so the whole 6883 counts as the error.
    const Lines lines = estimateSymbolRate(input(9, 3, 5'000'000, false, 0x00071AE3), ReportTable{});
    EXPECT_EQ(lines[11], " QAM Mode\tunknown");
    EXPECT_EQ(lines[13], " SR1 (input) \t0 kS/s");
    EXPECT_EQ(lines[16], " SR2 (modulator)\t6883 kS/s man"); // low 16 bits of 0x71AE3
    EXPECT_EQ(lines[17], " SR1-SR2 \t-6883 kS/s");
    EXPECT_EQ(lines[18], " Symbol Rate Error !");
}

// Inserter on without analysis: QPSK at 40,000,000 bit/s gives 40,000,000 / 2,000 = 20,000 kS/s.
// Item 7 has no known rate mode.
TEST(EstimateCase2, InserterOnWithoutAnalysisAndUnknownRateMode) {
    const Lines expected{kTitle,
                         kRule,
                         " Not found input TS parameters!",
                         " Please test it !",
                         " ",
                         " NPacket Inserter \tswitched On",
                         " NPacket Remover \tdo not care",
                         " NPacket Inserter \tworking",
                         " NCO frequency \t5000000 Hz",
                         " QAM Mode\tQPSK",
                         " Symbol Rate from input data:",
                         " SR1 (input) \t20000 kS/s",
                         " ",
                         " SRate from modulator settings:",
                         " SR2 (modulator)\tunknown !",
                         " SR1-SR2 \t30000 kS/s",
                         " Symbol Rate Error !",
                         " ",
                         " Please use Auto Symbol Rate !"};
    EXPECT_EQ(estimateSymbolRate(input(0, 7, 5'000'000, true), ReportTable{}), expected);
}

// 100 null packets of 1000 give 10 % free space. The NCO rate 5,200,000 × 8 = 41,600,000 is above
// the 204 rate of 41,234,042, so the inserter works. SR1 is 41,600,000 / 6,000 = 6933, which is 33
// above the manual 6900.
TEST(EstimateCase3, NcoAboveTheInputRateKeepsTheInserterWorking) {
    const Lines expected{kTitle,
                         kRule,
                         " Data Rate 204\t41234042 Bit/s",
                         " NPacket Inserter \tSwitched on",
                         " Free Space \t10 %",
                         " NCO frequency \t5200000 Hz",
                         " Data Rate - NCO \t41600000 Bit/s",
                         " QAM Mode\t64QAM",
                         " NP Inserter \tworking",
                         " NCO frequency \tOK",
                         " Symbol Rate from input data:",
                         " SR1 (input) \t6933 kS/s",
                         " SRate from modulator settings:",
                         " SR2 (modulator)\t6900 kS/s man",
                         " SR1-SR2 \t33 kS/s",
                         " Symbol Rate Error !",
                         " Please use Auto Symbol Rate !"};
    EXPECT_EQ(estimateSymbolRate(input(k64Qam, 2, 5'200'000, true), analysis(188, 38'000'000, 1000, 100)), expected);
}

TEST(EstimateCase3, NcoEqualToTheInputRateOverflowsAndTheRemoverHelps) {
    // The input rate equals the NCO rate, so the inserter overflows. With 10 % free space, the
    // remover cuts the rate to 41,600,000 × 0.9 = 37,440,000.
    const Lines lines = estimateSymbolRate(input(k64Qam, 0, 5'200'000, true), analysis(204, 41'600'000, 1000, 100));
    const Lines expected{kTitle,
                         kRule,
                         " NPacket Inserter \tSwitched on",
                         " Free Space \t10 %",
                         " NCO frequency \t5200000 Hz",
                         " Data Rate - NCO \t41600000 Bit/s",
                         " QAM Mode\t64QAM",
                         " NP Inserter \tOverflow !",
                         " NCO frequency \tLow !",
                         " Symbol Rate from input data:",
                         " SR1 (input) \t6933 kS/s",
                         " NPacket Remover \tswitched on",
                         " Reduced DRate \t37440000 bit/s",
                         " Now working, but let be careful !",
                         " SRate from modulator settings:",
                         " SR2 (modulator)\tAuto - OK",
                         " SR1-SR2 \t0 kS/s",
                         " Result \t\tOK"};
    EXPECT_EQ(lines, expected);
}

TEST(EstimateCase3, WithoutFreeSpaceTheRemoverCannotHelp) {
    // With no null packets the remover removes nothing: the reduced rate stays 41,600,000 and free
    // space is reported very low.
    const Lines lines = estimateSymbolRate(input(k64Qam, 0, 5'000'000, true), analysis(204, 41'600'000, 1000, 0));
    EXPECT_EQ(lines[12], " Reduced DRate \t41600000 bit/s");
    EXPECT_EQ(lines[13], " Free space \tvery low !");
}

TEST(EstimateCase3, RemoverSwitchedOffIsReported) {
    // The remover-off flag in the FEC/TS field replaces the reduced-rate lines with one "switched
    // off" line.
    EstimateInput in = input(k64Qam, 0, 5'000'000, true);
    in.memory[Field::FecAndTsFlags] = settings::kRemoverOffFlag;
    const Lines lines = estimateSymbolRate(in, analysis(204, 41'600'000, 0, 0));
    EXPECT_EQ(lines[3], " Free Space \t0 %"); // no packets: no division
    EXPECT_EQ(lines[11], " NPacket Remover \tswitched off");
    EXPECT_EQ(lines[12], " SRate from modulator settings:");
}

TEST(EstimateCase3, UnknownConstellationStopsAfterTheRates) {
    // A negative constellation item also counts as unknown and stops after the rate lines.
    const Lines lines = estimateSymbolRate(input(-1, 0, 5'000'000, true), analysis(204, 41'600'000));
    EXPECT_EQ(lines.back(), " QAM constellation \tunknown");
    EXPECT_EQ(lines.size(), 7u);
}

TEST(EstimateInputs, NcoFrequencyFollowsTheTypeRowAndPcrVariant) {
    // In the cases shown, type 3 with true, and type 10 with false, take the first frequency.
    // Types 11 and 13 with false, and type 12 with true, take the second. bitsPerSymbol gives
    // 100,000,000 for an item it does not know.
    EXPECT_EQ(ncoFrequencyForEstimate(3, true, 111, 222), 111);
    EXPECT_EQ(ncoFrequencyForEstimate(11, false, 111, 222), 222);
    EXPECT_EQ(ncoFrequencyForEstimate(13, false, 111, 222), 222);
    EXPECT_EQ(ncoFrequencyForEstimate(10, false, 111, 222), 111);
    EXPECT_EQ(ncoFrequencyForEstimate(12, true, 111, 222), 222);
    EXPECT_EQ(bitsPerSymbol(0), 2);
    EXPECT_EQ(bitsPerSymbol(5), 8);
    EXPECT_EQ(bitsPerSymbol(6), 100'000'000);
}

} // namespace
} // namespace tervane::ts::test
