// The 1000-byte configuration image against vectors written from the block layout.
#include "config/ConfigurationImage.h"
#include "support/RfWord.h"

#include <gtest/gtest.h>

#include <vector>

namespace tervane::config {
namespace {

using settings::Field;

using testsupport::rf;

// Holds one settings set with a single filled memory, plus inputs aimed at it. in.working points
// at this object's own set, so a copied Fixture would still build from the original.
struct Fixture {
    settings::SettingsSet set;
    ImageInputs in;

    // module is 1-based and indexes selectedMemory, so it must be 1 to 4; the other modules keep
    // memory 1.
    Fixture(int module = 1, int memory = 1) {
        set.selectedMemory = {1, 1, 1, 1};
        set.selectedMemory[static_cast<std::size_t>(module - 1)] = memory;
        settings::SettingsMemory m;
        m[Field::RfFrequency] = rf(474, 30);
        m[Field::Constellation] = 3;
        m[Field::Spectrum] = 0;
        m[Field::SymbolRate] = 6900;
        m[Field::IfFrequency] = 36150;
        m[Field::RollOff] = 1;
        m[Field::FecAndTsFlags] = 0x100;
        m[Field::Interleaving] = 5;
        m[Field::DeburstFifo] = 11;
        m[Field::NcoFrequency] = 6000000;
        m[Field::RfLevel] = 60;
        m[Field::PllFrequency] = 7100000;
        set.table.setMemory(module, memory, m);
        set.comments.setComment(module, memory, "CH21");
        in.module = module;
        in.working = &set;
        in.programmingMode = true;
        in.rfLevelPosition = 60;
        in.typeIndex = 5;
        in.useChannelTable = true;
        in.buildTime = 45000.5;
    }
    // Writes into the memory the module currently selects, which is the one the builder reads.
    void set_(Field f, std::int32_t v) { set.table.setValue(in.module, f, set.selected(in.module), v); }
};

// Each module owns 250 consecutive bytes of the 1000-byte image, module 1 first.
std::vector<std::uint8_t> blockOf(const ImageResult& r, int module) {
    const auto begin = r.image.begin() + (module - 1) * 250;
    return {begin, begin + 250};
}

TEST(ConfigurationImage, WholeBlockMatchesTheLayout) {
    Fixture f;
    f.in.useChannelTable = false;
    f.in.rfFrequencyText = "474.030";
    const ImageResult r = BuildConfigurationImage(f.in);

    // The bytes stay grouped as the device reads them.
    // clang-format off
    std::vector<std::uint8_t> e(250, 0);
    // Operation byte 5 means programming with no store request.
    e[0] = 5;
    // For type 5, the level position fills bytes 2 and 3, and byte 4 = 1 is the output switch on.
    e[2] = 60; e[3] = 60; e[4] = 1;
    // Byte 5 packs roll-off × 8 + constellation, here 1 × 8 + 3 = 11. FEC code 10 comes from flags
    // 0x100, and spectrum code 1 comes from spectrum 0.
    e[5] = 1 * 8 + 3; e[6] = 10; e[9] = 5; e[10] = 0x52; e[11] = 1;
    e[17] = 3; e[19] = 1; e[20] = 3; e[21] = 11;
    e[25] = 0x75; e[26] = 0xC2; e[27] = 0x8F;
    e[31] = 0x40; e[34] = 0x40; e[41] = 1;
    // These bytes are ifNcoWord(36150), most significant byte first.
    e[57] = 0x4D; e[58] = 0x1E; e[59] = 0xB8; e[60] = 0x52; e[61] = 1;
    const std::uint8_t synth[12] = {1, 0x5C, 0x83, 12, 0x2E, 0xA8, 0x8D, 4, 0, 0, 0, 0};
    std::copy(std::begin(synth), std::end(synth), e.begin() + 69);
    // This is stuffingDivider(6000000) = {16, 15, 2, 1, 2}, laid out as fields of 3, 3, 4, 4 and 3
    // bytes.
    const std::uint8_t stuffing[17] = {0, 0, 16, 0, 0, 15, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 2};
    std::copy(std::begin(stuffing), std::end(stuffing), e.begin() + 85);
    e[102] = 1;
    e[128] = 4; e[129] = 'C'; e[130] = 'H'; e[131] = '2'; e[132] = '1';
    e[200] = 0x8D; e[201] = 0x36;                                // 36150
    // The upper half is 474 and the lower half is 0x041A = 1050, so the typed 474.030 is
    // programmed as 474.050.
    e[202] = 0x01; e[203] = 0xDA; e[204] = 0x04; e[205] = 0x1A;  // 474.050 after rounding
    const std::uint8_t time[8] = {0, 0, 0, 0, 0x10, 0xF9, 0xE5, 0x40}; // 45000.5, little-endian
    std::copy(std::begin(time), std::end(time), e.begin() + 240);
    // clang-format on

    EXPECT_EQ(blockOf(r, 1), e);
    for (int m = 2; m <= 4; ++m) EXPECT_EQ(blockOf(r, m), std::vector<std::uint8_t>(250, 0)) << m;

    EXPECT_EQ(r.rfFrequency, rf(474, 50));
    ASSERT_TRUE(r.rfFrequencyText);
    EXPECT_EQ(*r.rfFrequencyText, " 474.050 MHz"); // as stored and programmed
    EXPECT_EQ(r.band.verdict, BandVerdict::InBand);
    EXPECT_FALSE(r.pllFrequency);
    EXPECT_TRUE(r.storeRequestCleared);
    EXPECT_TRUE(r.calibrationPendingCleared);
    EXPECT_EQ(r.calibrationCaption, "Calibration");

    // applyTo writes the rounded frequency back into the selected memory.
    settings::SettingsSet after = f.set;
    r.applyTo(after);
    EXPECT_EQ(after.table.value(1, Field::RfFrequency, 1), rf(474, 50));
}

TEST(ConfigurationImage, OperationByteFollowsModeAndStoreRequest) {
    Fixture f;
    f.in.programmingMode = false;
    f.in.storeRequested = true;
    // A store request turns programming's 5 into 7, while reading gives 4 whatever the request.
    EXPECT_EQ(BuildConfigurationImage(f.in).image[0], 4); // reading, though the block is filled
    EXPECT_EQ(BuildConfigurationImage(f.in).image[57], 0x4D);
    f.in.programmingMode = true;
    EXPECT_EQ(BuildConfigurationImage(f.in).image[0], 7);
    f.in.storeRequested = false; // the caller applied storeRequestCleared
    EXPECT_EQ(BuildConfigurationImage(f.in).image[0], 5);
}

TEST(ConfigurationImage, OnlyTheCurrentModulesBlockIsWritten) {
    // Module 3 owns bytes 500 to 749; memory 42 is reported, but the layout inside the block is
    // unchanged.
    Fixture f(3, 42);
    f.in.typeIndex = 12;
    const ImageResult r = BuildConfigurationImage(f.in);
    EXPECT_EQ(r.memory, 42);
    for (std::size_t i = 0; i < kImageSize; ++i)
        if (i < 500 || i >= 750) {
            ASSERT_EQ(r.image[i], 0) << i;
        }
    EXPECT_EQ(r.image[500], 5);
    EXPECT_EQ(r.image[500 + 128], 4);
}

TEST(ConfigurationImage, RfLevelBytesByTypeAndOutputSwitch) {
    Fixture f;
    f.set_(Field::RfLevel, 41);
    f.in.typeIndex = 9;
    ImageResult r = BuildConfigurationImage(f.in);
    // Type 9 writes no level bytes, not even the output switch.
    EXPECT_EQ((std::vector<std::uint8_t>{r.image[2], r.image[3], r.image[4]}), (std::vector<std::uint8_t>{0, 0, 0}));
    f.in.typeIndex = 12;
    r = BuildConfigurationImage(f.in);
    // Type 12 puts the half-step byte (41 gives 0xE9) in byte 2 only and leaves byte 3 zero.
    EXPECT_EQ((std::vector<std::uint8_t>{r.image[2], r.image[3], r.image[4]}), (std::vector<std::uint8_t>{0xE9, 0, 1}));
    f.in.rfOutputOff = true;
    r = BuildConfigurationImage(f.in);
    EXPECT_EQ((std::vector<std::uint8_t>{r.image[2], r.image[3], r.image[4]}), (std::vector<std::uint8_t>{0xE9, 0, 0}));
    f.in.typeIndex = 5;
    // Type 5 writes the position's low byte, 300 - 256 = 44, into both bytes.
    f.in.rfLevelPosition = 300; // low byte only
    f.in.rfOutputOff = false;
    r = BuildConfigurationImage(f.in);
    EXPECT_EQ((std::vector<std::uint8_t>{r.image[2], r.image[3], r.image[4]}), (std::vector<std::uint8_t>{44, 44, 1}));
}

TEST(ConfigurationImage, FecSpectrumAndFlagsMapToDeviceCodes) {
    Fixture f;
    // The code depends on the flags' low byte: 0x10102 gives the same 8 and 0x71 as 2, and 3 falls
    // back to 10 like 0.
    const std::pair<std::int32_t, std::pair<int, int>> fec[] = {
        {0, {10, 0}}, {1, {2, 0}}, {2, {8, 0x71}}, {3, {10, 0}}, {0x10102, {8, 0x71}}};
    for (const auto& [flags, codes] : fec) {
        f.set_(Field::FecAndTsFlags, flags);
        const ImageResult r = BuildConfigurationImage(f.in);
        EXPECT_EQ(r.image[6], codes.first) << flags;
        EXPECT_EQ(r.image[7], codes.second) << flags;
    }
    EXPECT_EQ(BuildConfigurationImage(f.in).image[102], 1);
    EXPECT_EQ(BuildConfigurationImage(f.in).image[103], 1);
    // Spectrum 0 gives 1 and 2 gives 5; 1 and every other value give 9.
    const std::pair<std::int32_t, int> spectrum[] = {{0, 1}, {1, 9}, {2, 5}, {7, 9}, {-1, 9}};
    for (const auto& [value, code] : spectrum) {
        f.set_(Field::Spectrum, value);
        EXPECT_EQ(BuildConfigurationImage(f.in).image[11], code) << value;
    }
    f.set_(Field::RollOff, 40);
    f.set_(Field::Constellation, 7);
    f.set_(Field::SymbolRate, 0x2000000 + 6900);
    const ImageResult r = BuildConfigurationImage(f.in);
    // Roll-off 40 overflows the byte: 327 wraps to 71.
    EXPECT_EQ(r.image[5], (40 * 8 + 7) % 256);
    // The auto flag sets byte 24, while the word still encodes 6900.
    EXPECT_EQ(r.image[24], 1);
    EXPECT_EQ(r.image[25], 0x75);
}

TEST(ConfigurationImage, CommentIsCutAtSeventyCharacters) {
    Fixture f;
    // Character 70 of the 80 is 'y', the last one kept.
    f.set.comments.setComment(1, 1, std::string(80, 'x').replace(69, 1, "y"));
    ImageResult r = BuildConfigurationImage(f.in);
    // The cut keeps 70 characters and leaves the next byte zero. An empty comment writes length 0.
    EXPECT_EQ(r.image[128], 70);
    EXPECT_EQ(r.image[129 + 69], 'y');
    EXPECT_EQ(r.image[129 + 70], 0);
    f.set.comments.setComment(1, 1, "");
    r = BuildConfigurationImage(f.in);
    EXPECT_EQ(r.image[128], 0);
    EXPECT_EQ(r.image[129], 0);
}

TEST(ConfigurationImage, TypedFrequencyIsStoredAndShown) {
    Fixture f;
    f.in.useChannelTable = false;
    f.in.rfFrequencyText = "474.5";
    ImageResult r = BuildConfigurationImage(f.in);
    EXPECT_EQ(r.rfFrequency, 474 * 65536 + 1500);
    EXPECT_EQ(*r.rfFrequencyText, " 474.500 MHz");
    // The out-of-band value is stored and reported, while the device is programmed at the band
    // edge.
    f.in.typeIndex = 1; // 70 MHz on a 48..65 MHz device: red box, value kept
    f.in.rfFrequencyText = "70";
    r = BuildConfigurationImage(f.in);
    EXPECT_EQ(r.rfFrequency, rf(70, 0));
    EXPECT_EQ(r.band.verdict, BandVerdict::OutOfBand);
    EXPECT_EQ(r.image[69], 0x07); // 65 MHz programmed
    EXPECT_EQ(r.image[70], 0xE7);
    // With the channel table the result has no text, and the memory's value goes through the same
    // rounding.
    f.in.useChannelTable = true; // the text is ignored, the memory's value used
    r = BuildConfigurationImage(f.in);
    EXPECT_FALSE(r.rfFrequencyText);
    EXPECT_EQ(r.rfFrequency, rf(474, 50));
}

TEST(ConfigurationImage, ClockSynthesizerVariantReplacesTheDivisors) {
    Fixture f;
    // Type 11 with the button switch on puts the synthesizer layout into bytes 85 to 94, sets byte
    // 104 and reports the PLL frequency with its text.
    f.in.typeIndex = 11;
    f.in.pcrSwitchedOnButton = true;
    ImageResult r = BuildConfigurationImage(f.in);
    const std::vector<std::uint8_t> expected = {
        0xBC, 0x0F, 0x04, 0x70, 0x53, 0xEC, 0, 0x40, 2, 8, 0, 0, 0, 1, 0, 0, 2}; // 95..101 keep the stuffing values
    EXPECT_EQ(std::vector<std::uint8_t>(r.image.begin() + 85, r.image.begin() + 102), expected);
    EXPECT_EQ(r.image[104], 1);
    ASSERT_TRUE(r.pllFrequency);
    EXPECT_EQ(*r.pllFrequency, 7100000);
    ASSERT_TRUE(r.pll);
    EXPECT_EQ(r.pll->text, "   7100000 Hz");

    f.in.typeIndex = 10; // plain QV-321: stuffing divider, byte 104 not written
    r = BuildConfigurationImage(f.in);
    EXPECT_EQ(r.image[85], 0);
    EXPECT_EQ(r.image[104], 0);
    EXPECT_FALSE(r.pll);
    // The PCR variant switches to the synthesizer layout even with the menu item off; the switch
    // only decides byte 104.
    f.in.pcrVariant = true; // QV-321P: the menu item decides
    f.in.pcrSwitchedOnMenu = false;
    r = BuildConfigurationImage(f.in);
    EXPECT_EQ(r.image[85], 0xBC);
    EXPECT_EQ(r.image[104], 0);

    f.set_(Field::PllFrequency, 0); // clamped to 950000: P = 106 = 0x6A, M = 270, N = 1007
    r = BuildConfigurationImage(f.in);
    EXPECT_EQ(r.image[85], 0xBC);
    EXPECT_EQ(r.image[86], 0x6A);
    // The high nibble of byte 87 holds N's top bits, 1007 >> 8 = 3.
    EXPECT_EQ(r.image[87] >> 4, 1007 >> 8);
}

TEST(ConfigurationImage, PendingCalibrationIsWrittenOnce) {
    Fixture f;
    // The 11 bytes from 117 to 127 sit between 0x55 and 0xAA. They hold ppm, level and voltage as
    // 16-bit big-endian words (-5 is FF FB, 13536 is 0x34E0), then the option byte and the type.
    f.in.calibrationPending = true;
    f.in.calibration = {-5, 13536, 3800, 1, 12};
    ImageResult r = BuildConfigurationImage(f.in);
    const std::vector<std::uint8_t> expected = {0x55, 0xFF, 0xFB, 0x34, 0xE0, 0x0E, 0xD8, 0x32, 0x0C, 0, 0xAA};
    EXPECT_EQ(std::vector<std::uint8_t>(r.image.begin() + 117, r.image.begin() + 128), expected);
    EXPECT_TRUE(r.calibrationPendingCleared);
    // Low 16 bits of a negative level value, any option but "50 ohm" is Standard, no type is 0x0F.
    f.in.calibration = {-100, -200, 3800, 3, -1};
    r = BuildConfigurationImage(f.in);
    const std::vector<std::uint8_t> other = {0x55, 0xFF, 0x9C, 0xFF, 0x38, 0x0E, 0xD8, 0x4B, 0x0F, 0, 0xAA};
    EXPECT_EQ(std::vector<std::uint8_t>(r.image.begin() + 117, r.image.begin() + 128), other);
    // Once the pending flag is off, the whole calibration span stays zero.
    f.in.calibrationPending = false;
    r = BuildConfigurationImage(f.in);
    EXPECT_EQ(std::vector<std::uint8_t>(r.image.begin() + 117, r.image.begin() + 128),
              std::vector<std::uint8_t>(11, 0));
}

} // namespace
} // namespace tervane::config
