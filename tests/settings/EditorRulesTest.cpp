// The editors' pure rules: clamps and substitutions at their edges, the stored symbol rate
// and null-packet flags, the RF level display and the rate block.
#include "settings/EditorRules.h"
#include "settings/EditorTexts.h"

#include <gtest/gtest.h>

namespace tervane::settings {
namespace {

// One row of an edge table: the raw value handed to a rule and the value the rule must give back.
struct Case {
    std::int32_t input;
    std::int32_t expected;
};

class SymbolRateClamp : public ::testing::TestWithParam<Case> {};
TEST_P(SymbolRateClamp, ClampsTo950Through7230) {
    EXPECT_EQ(clampSymbolRate(GetParam().input).value, GetParam().expected);
}
// The rows bracket each end of 950..7230. One step outside (949, 7231) pulls to the nearer edge,
// the edges and a middle value such as 6875 pass unchanged, and -1 shows that negative input also
// lands on 950.
INSTANTIATE_TEST_SUITE_P(Edges, SymbolRateClamp,
                         ::testing::Values(Case{-1, 950}, Case{900, 950}, Case{949, 950}, Case{950, 950},
                                           Case{6875, 6875}, Case{7230, 7230}, Case{7231, 7230}, Case{7500, 7230}));

class IfSubstitution : public ::testing::TestWithParam<Case> {};
TEST_P(IfSubstitution, OutsideTheBandBecomesTheDefault) {
    EXPECT_EQ(substituteIfFrequency(GetParam().input).value, GetParam().expected);
}
// Unlike the clamps, this rule does not pull to the nearer edge. Anything below 29000 or above
// 42000 is replaced by 36150, whichever side it falls on, while 29000 and 42000 themselves are
// kept.
INSTANTIATE_TEST_SUITE_P(Edges, IfSubstitution,
                         ::testing::Values(Case{-1, 36150}, Case{28000, 36150}, Case{28999, 36150}, Case{29000, 29000},
                                           Case{41000, 41000}, Case{42000, 42000}, Case{42001, 36150},
                                           Case{43000, 36150}));

class NcoClamp : public ::testing::TestWithParam<Case> {};
TEST_P(NcoClamp, ClampsTo950000Through7100000) {
    EXPECT_EQ(clampNcoFrequency(GetParam().input).value, GetParam().expected);
}
// The last row is the largest int32, so the upper clamp is checked at the very top of the type's
// range.
INSTANTIATE_TEST_SUITE_P(Edges, NcoClamp,
                         ::testing::Values(Case{-1, 950000}, Case{949999, 950000}, Case{5000000, 5000000},
                                           Case{7100001, 7100000}, Case{2147483647, 7100000}));

// One row for clampRfLevel: the level code, the type list position it is judged by, and the value
// and changed flag expected back.
struct LevelCase {
    std::int32_t code;
    int typePosition;
    std::int32_t expected;
    bool changed;
};

class RfLevelClamp : public ::testing::TestWithParam<LevelCase> {};
TEST_P(RfLevelClamp, CodesStopAt255AndDbuvTypesAt72) {
    const Corrected c = clampRfLevel(GetParam().code, GetParam().typePosition);
    EXPECT_EQ(c.value, GetParam().expected);
    EXPECT_EQ(c.changed, GetParam().changed);
}
// In every row the lower stop is 40 (39 and -1 become 40). Position 8 and the no-type position -1
// allow codes up to 255, while positions 9 and 12 stop at 72, so 255 at position 12 drops to 72.
// changed is true exactly in the rows where the value moved.
INSTANTIATE_TEST_SUITE_P(Edges, RfLevelClamp,
                         ::testing::Values(LevelCase{39, 0, 40, true}, LevelCase{40, 0, 40, false},
                                           LevelCase{255, 8, 255, false}, LevelCase{256, 8, 255, true},
                                           LevelCase{200, -1, 200, false}, LevelCase{72, 9, 72, false},
                                           LevelCase{73, 9, 72, true}, LevelCase{255, 12, 72, true},
                                           LevelCase{-1, 9, 40, true}));

// As these expectations show the flag word: the low four bits hold the FEC item, 0x100 is the
// inserter, and a set 0x10000 means the remover is off. Each helper edits only its own bits,
// except that switching the inserter off also sets 0x10000.
TEST(TsFlags, SingleFieldEditsKeepTheOtherBits) {
    EXPECT_EQ(withFecItem(0x10103, 2), 0x10102);
    EXPECT_EQ(withFecItem(0x100, 17), 0x101); // only four bits are the FEC item's
    EXPECT_EQ(withInserter(0x10002, true), 0x10102);
    EXPECT_EQ(withInserter(0x102, false), 0x10002); // the remover goes off with the inserter
    EXPECT_EQ(withRemover(0x10102, true), 0x102);
    EXPECT_EQ(withRemover(0x102, false), 0x10102);
}

// The comparisons are exact, so every leading and inner blank counts. With the channel flag set,
// the channel name comes directly before the frequency text.
TEST(EditorTexts, FieldTextsKeepTheirBlanks) {
    EXPECT_EQ(rfFrequencyText("474.250", false, "Ch 21"), " 474.250 MHz");
    EXPECT_EQ(rfFrequencyText("474.250", true, "Ch 21"), " Ch 21474.250");
    EXPECT_EQ(symbolRateText(6900), "     6900  kS/s");
    EXPECT_EQ(ifFrequencyText(41000), "     41000  kHz");
    EXPECT_EQ(ifFrequencyItem(41000), "     41000 kHz");
    EXPECT_EQ(hertzText(5000000), "   5000000 Hz");
    EXPECT_EQ(selectedMemoryText(7), "Selected Memory:   M7");
}

// Index 11 of the deburst list is the default and is laid out differently from its neighbours, so
// 10 and 15 are checked on either side of it. The last symbol rate item shows the rate from the
// low bits of the stored value, here 6875 beside the Auto flag.
TEST(EditorTexts, ItemListsHaveTheirCountsAndDefaults) {
    EXPECT_EQ(constellationItems().size(), 6u);
    EXPECT_EQ(rollOffItems()[1], "   Alpha 15 %   (def)");
    EXPECT_EQ(spectrumItems().size(), 3u);
    EXPECT_EQ(fecItems()[2], "      No FEC");
    ASSERT_EQ(interleavingItems().size(), 12u);
    EXPECT_EQ(interleavingItems()[5], " I=12 J=17 (def)");
    const auto deburst = deburstItems();
    ASSERT_EQ(deburst.size(), 16u);
    EXPECT_EQ(deburst[0], "   DbSize:   0");
    EXPECT_EQ(deburst[10], "   DbSize:   10");
    EXPECT_EQ(deburst[11], " DSize: 11 (def)");
    EXPECT_EQ(deburst[15], "   DbSize:   15");
    const std::vector<std::string> rates = {"  Auto  (default)", "    6875 kS/s", "    6900 kS/s", " User Def 6875"};
    EXPECT_EQ(symbolRateItems(0x2000000 | 6875), rates);
    const std::vector<std::string> ifs = {"  36150 kHz (def)", "     41000 kHz", "    User Default"};
    EXPECT_EQ(ifItems(41000, true), ifs);
}

// The Auto check reads the stored value as unsigned and needs it strictly above 0x1000000. So
// 0x2000000 | 6875 and -5 (0xFFFFFFFB) count as Auto, while 0x1000000 itself does not. Below that,
// 6875 and 6900 pick the two presets, and any other rate is the user item shown as its rate text.
TEST(SymbolRate, ShowingAMemoryPicksItsItem) {
    EXPECT_EQ(showSymbolRate(0x2000000 | 6875).item, kSymbolRateItemAuto);
    EXPECT_EQ(showSymbolRate(0x2000000 | 6875).text, "  Auto  (default)");
    EXPECT_EQ(showSymbolRate(0x1000000).item, kSymbolRateItemUser); // exactly the threshold is not Auto
    EXPECT_EQ(showSymbolRate(-5).item, kSymbolRateItemAuto);        // reads as unsigned
    EXPECT_EQ(showSymbolRate(6875).item, kSymbolRateItemPresetA);
    EXPECT_EQ(showSymbolRate(6900).item, kSymbolRateItemPresetB);
    EXPECT_EQ(showSymbolRate(7000).item, kSymbolRateItemUser);
    EXPECT_EQ(showSymbolRate(7000).text, "     7000  kS/s");
}

// The arguments are the item, the typed rate and the stored value. Auto sets the flag beside the
// stored rate, the presets give 6875 or 6900, User clamps the typed 7500 to 7230, and no item (-1)
// returns the stored value untouched.
TEST(SymbolRate, StoredValueByItem) {
    EXPECT_EQ(symbolRateForItem(kSymbolRateItemAuto, -1, 6875), 0x2000000 | 6875); // the rate stays
    EXPECT_EQ(symbolRateForItem(kSymbolRateItemPresetA, -1, 7000), 6875);
    EXPECT_EQ(symbolRateForItem(kSymbolRateItemPresetB, -1, 7000), 6900);
    EXPECT_EQ(symbolRateForItem(kSymbolRateItemUser, 7500, 7000), 7230);
    EXPECT_EQ(symbolRateForItem(-1, 7500, 1234), 1234);
    // Typing a rate while Auto is selected keeps the rate beside the flag.
    EXPECT_EQ(typedSymbolRate(7000, true), 0x2000000 | 7000);
    EXPECT_EQ(typedSymbolRate(7000, false), 7000);
}

// With the inserter off, 0x10000 is set (remover off) and pressRemoverOff reports it, so FEC item
// 1 gives 0x10001. With the inserter on, 0x100 joins the FEC item (2 | 0x100 = 0x102). The fourth
// argument set adds 0x10000, giving 0x10100.
TEST(TsFlags, InserterOffSwitchesTheRemoverOff) {
    const TsFlags off = composeFecAndTsFlags(1, false, true, false, 0);
    EXPECT_TRUE(off.pressRemoverOff);
    EXPECT_EQ(off.flags, 0x10001);
    const TsFlags on = composeFecAndTsFlags(2, true, false, false, 0);
    EXPECT_FALSE(on.pressRemoverOff);
    EXPECT_EQ(on.flags, 0x102);
    EXPECT_EQ(composeFecAndTsFlags(0, true, false, true, 0).flags, 0x10100);
    // No FEC item selected (an unknown read-back code): the stored FEC bits stay.
    EXPECT_EQ(composeFecAndTsFlags(-1, true, false, false, 0x1000D).flags, 0x10D);
}

// For the dBuV positions the caption is 105.0 dBuV at code 40 plus half a decibel per code, so 41
// gives 105.5 and 72 gives 121.0. The gauge rises five per code, 70 at 41 and 225 at 72, and a
// code above 72 is shown as 72. For the other positions the caption names the raw code and the
// gauge equals it.
TEST(RfLevel, DbuvTypesShowHalfDecibelsAndStopAt72) {
    const RfLevelShown at41 = showRfLevel(41, 12);
    EXPECT_EQ(at41.caption, "RF Level:  105.5 dBuV");
    EXPECT_EQ(at41.gauge, 70);
    EXPECT_EQ(showRfLevel(40, 9).caption, "RF Level:  105.0 dBuV");
    const RfLevelShown above = showRfLevel(73, 9);
    EXPECT_EQ(above.code, 72);
    EXPECT_EQ(above.caption, "RF Level:  121.0 dBuV");
    EXPECT_EQ(above.gauge, 225);
    const RfLevelShown code = showRfLevel(200, 8);
    EXPECT_EQ(code.code, 200);
    EXPECT_EQ(code.caption, "RF Level Code:  200");
    EXPECT_EQ(code.gauge, 200);
    EXPECT_EQ(showRfLevel(100, -1).caption, "RF Level Code:  100");
}

// rateBlock takes the NCO frequency in Hz and a constellation index. The data rate is eight times
// the frequency (5000000 gives 40000000 Bit/s), and the symbol rate is that divided by the bits
// per symbol, in kS/s (40000000 / 6 / 1000 = 6666). With no constellation (-1) the Constellation
// line is left out and 8 bits per symbol are used.
TEST(RateBlock, LinesByConstellation) {
    const std::vector<std::string> qam64 = {" Constellation\t64QAM", " Bit Rate\t\t6 Bit/Symb",
                                            " Data Rate\t40000000 Bit/s", " Symbol Rate\t6666 kS/s"};
    EXPECT_EQ(rateBlock(5000000, 3), qam64);
    const std::vector<std::string> none = {" Bit Rate\t\t8 Bit/Symb", " Data Rate\t56800000 Bit/s",
                                           " Symbol Rate\t7100 kS/s"};
    EXPECT_EQ(rateBlock(7100000, -1), none);
    EXPECT_EQ(bitsPerSymbol(0), 2);
    EXPECT_EQ(bitsPerSymbol(6), 8);
}

// A 150-character comment comes back at 100 characters, and a short one passes unchanged.
TEST(Comment, CutToOneHundredCharacters) {
    EXPECT_EQ(cutComment(std::string(150, 'x')).size(), 100u);
    EXPECT_EQ(cutComment("BBC 1"), "BBC 1");
}

// The arguments are the quad flag, the module number and the memory, listed under a heading and a
// star rule. The single form is checked only on its type line.
TEST(StoreHelp, QuadNamesTheModule) {
    const std::vector<std::string> quad = {" Write and Store Parameters", " ***************************************",
                                           " Modulator Type \tQuad",      " Modul Number\t3",
                                           " Settings from \tMemory 7",   " ",
                                           " Send Store Program command"};
    EXPECT_EQ(storeHelp(true, 3, 7), quad);
    EXPECT_EQ(storeHelp(false, 1, 2)[2], " Modulator Type \tSingle");
}

} // namespace
} // namespace tervane::settings
