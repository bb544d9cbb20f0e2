// Verified programming: a block the device took reads back verified; each field the device
// did not take gives one line with both values; the device's own quantising is allowed.

#include "config/ConfigurationImage.h"
#include "config/ProgramVerification.h"
#include "device/DeviceCatalogue.h"

#include <gtest/gtest.h>

#include <vector>

namespace tervane::config {
namespace {

using settings::Field;
using Block = std::vector<std::uint8_t>;

// The block the writer sends for 474.250 MHz, 64QAM, 6875 kS/s, inserter and remover on.
Block sentBlock(int type, bool pcrVariant = false) {
    settings::SettingsSet set;
    set.selectedMemory = {3, 1, 1, 1};
    settings::SettingsMemory m;
    m[Field::RfFrequency] = 474 * 65536 + 1250;
    m[Field::Constellation] = 3;
    m[Field::SymbolRate] = 6875;
    m[Field::IfFrequency] = 36150;
    m[Field::RollOff] = 1;
    m[Field::FecAndTsFlags] = settings::kInserterOnFlag;
    m[Field::Interleaving] = 5;
    m[Field::DeburstFifo] = 11;
    m[Field::NcoFrequency] = 5175000;
    m[Field::RfLevel] = 61;
    m[Field::PllFrequency] = 5175000;
    set.table.setMemory(1, 3, m);
    ImageInputs in;
    in.working = &set;
    in.programmingMode = true;
    in.rfLevelPosition = 61;
    in.typeIndex = type;
    in.pcrVariant = pcrVariant;
    in.useChannelTable = true;
    const ImageResult r = BuildConfigurationImage(in);
    return {r.image.begin(), r.image.begin() + 250};
}

class EveryField : public ::testing::TestWithParam<int> {};

TEST_P(EveryField, EachFieldTheDeviceDidNotTakeGivesExactlyItsLine) {
    const int type = GetParam();
    const Block sent = sentBlock(type);
    EXPECT_TRUE(verifyProgramming(sent, sent, type, false).verified());
    EXPECT_EQ(verifyProgramming(sent, sent, type, false).lines(),
              std::vector<std::string>{"Device settings verified."});

    const bool clock = device::usesClockSynthesizer(type, false);
    for (const ProgrammedField field : allProgrammedFields()) {
        if (field == (clock ? ProgrammedField::NcoFrequency : ProgrammedField::PllFrequency)) continue;
        Block device = sent;
        for (const FieldBits& bits : programmedFieldBits(field, type)) device[bits.offset] ^= bits.mask;
        const Verification v = verifyProgramming(sent, device, type, false);
        ASSERT_EQ(v.differences.size(), 1u) << programmedFieldKey(field) << " on type " << type;
        EXPECT_EQ(v.differences[0].field, field);
        EXPECT_NE(v.differences[0].sent, v.differences[0].device);
    }
}
INSTANTIATE_TEST_SUITE_P(Types, EveryField, ::testing::Values(5, 9, 11, 12));

TEST(ProgramVerification, DifferenceLinesNameTheFieldAndBothValues) {
    const Block sent = sentBlock(5);
    Block device = sent;
    device[24] = 0; // a manual rate of 6900 kS/s, word 0x75C28F
    device[25] = 0x75;
    device[26] = 0xC2;
    device[27] = 0x8F;
    device[205] = 0xE8; // 474.000 MHz: 474 x 65536 + 1000 ends in 0x03E8
    device[204] = 0x03;
    device[103] = 1; // the remover switched off
    const Verification v = verifyProgramming(sent, device, 5, false);
    EXPECT_EQ(v.lines(), (std::vector<std::string>{" RF Frequency\tsent 474.250 MHz, device 474.000 MHz",
                                                   " Symbol Rate\tsent 6875 kS/s, device 6900 kS/s",
                                                   " NPacket Remover\tsent Switched On, device Switched Off"}));
    EXPECT_EQ(v.verdict(),
              "Device settings not verified: the device did not take RF Frequency, Symbol Rate, NPacket Remover !");
}

TEST(ProgramVerification, AllowsOneStepOfTheDevicesWordsAndSynthesizerGrid) {
    const Block sent = sentBlock(5);
    Block device = sent;
    device[27] = static_cast<std::uint8_t>(device[27] + 1);    // one LSB of the symbol-rate word
    device[205] = static_cast<std::uint8_t>(device[205] + 25); // 25 kHz: half of the 50 kHz grid
    EXPECT_TRUE(verifyProgramming(sent, device, 5, false).verified());
    device[205] = static_cast<std::uint8_t>(device[205] + 1);
    EXPECT_FALSE(verifyProgramming(sent, device, 5, false).verified());

    // Type 9 and up tune in 12.5 kHz: 6 kHz passes, 7 kHz does not.
    const Block fine = sentBlock(12);
    Block near = fine;
    near[205] = static_cast<std::uint8_t>(near[205] + 6);
    EXPECT_TRUE(verifyProgramming(fine, near, 12, false).verified());
    near[205] = static_cast<std::uint8_t>(near[205] + 1);
    EXPECT_FALSE(verifyProgramming(fine, near, 12, false).verified());

    // On Auto the device picks its own rate: only the mode counts.
    Block automatic = sent;
    automatic[24] = 1;
    Block deviceAuto = automatic;
    deviceAuto[25] = 0x10;
    EXPECT_TRUE(verifyProgramming(automatic, deviceAuto, 5, false).verified());

    // With the inserter off the remover does nothing, so its bit is not compared.
    Block inserterOff = sent;
    inserterOff[102] = 0;
    inserterOff[103] = 1;
    Block removerOn = inserterOff;
    removerOn[103] = 0;
    EXPECT_TRUE(verifyProgramming(inserterOff, removerOn, 5, false).verified());
}

TEST(ProgramVerification, ShortOrEmptyBlocksCompareAsZeroBytesAndNeverReadOutside) {
    const Block sent = sentBlock(5);
    const Verification v = verifyProgramming(sent, Block{}, 5, false);
    EXPECT_FALSE(v.verified());
    EXPECT_TRUE(verifyProgramming(Block(3, 0), Block{}, 13, false).verified());
    EXPECT_EQ(programmedFieldByKey("symbolrate"), ProgrammedField::SymbolRate);
    EXPECT_FALSE(programmedFieldByKey("SymbolRate"));
}

} // namespace
} // namespace tervane::config
