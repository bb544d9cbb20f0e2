#include "link/ControllerAddress.h"
#include "link/Datagrams.h"

#include <gtest/gtest.h>
#include <string>

using namespace tervane::link;

namespace {
Datagram bytes(const std::string& text) { return Datagram(text.begin(), text.end()); }
Datagram concat(std::initializer_list<Datagram> parts) {
    Datagram out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
} // namespace

TEST(Datagrams, EveryControlCommandHasItsExactBytes) {
    EXPECT_EQ(buildQueryDatagram(), bytes("QV-Net"));
    EXPECT_EQ(buildResetDatagram(), concat({bytes("QV-Net"), {0xFF, 0x00}, bytes("Reset  RQV")}));
    EXPECT_EQ(buildInputSelectorStep1Datagram(4), concat({bytes("QV-Net"), {0x11, 0x02, 0x04, 0x00, 0x00}, bytes("SetOut1")}));
    EXPECT_EQ(buildInputSelectorStep2Datagram(8), concat({bytes("QV-Net"), {0x11, 0x01, 0x08, 0xFF, 0xFF}, bytes("SetOut1")}));
    EXPECT_EQ(buildStoreOutputSelectorDatagram(), concat({bytes("QV-Net"), {0x11, 0x81, 0xFF, 0xFF, 0xFF}, bytes("StoreSe")}));
    EXPECT_EQ(buildTsOffDatagram(), concat({bytes("QV-Net"), {0x01, 0x00}, bytes("Donot Send TS"), {0xDD, 0xD5, 0x00, 0x00}}));
    EXPECT_EQ(buildReadDataDatagram(), concat({bytes("QV-Net"), {0x09, 0x07}, bytes(" Read Data")}));
    EXPECT_EQ(buildReadDataDatagram().size(), 18u);
    EXPECT_EQ(buildTsOffDatagram().size(), 25u);
}

TEST(Datagrams, SamplingCommandsCarryTheStreamPortHighByteFirst) {
    EXPECT_EQ(buildStartSamplingDatagram(56789),
              concat({bytes("QV-Net"), {0x02, 0x00}, bytes("Send TS to Me"), {0xDD, 0xD5, 0x00, 0x00}}));
    EXPECT_EQ(buildStopSamplingDatagram(), concat({bytes("QV-Net"), {0x01, 0x00}, bytes("Do not Send TS   ")}));
}

TEST(Datagrams, LoadDataFramesTheImageBehindA42ByteHead) {
    std::vector<std::uint8_t> image(1000);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    const Datagram d = buildLoadDataDatagram(3, image);
    ASSERT_EQ(d.size(), 1042u);
    const Datagram head = concat({bytes("QV-Net"), {0x18, 0x07}, bytes(" Load Data"), bytes("E5"), {0x03},
                                  bytes(" QAM  modulator - pgm")});
    ASSERT_EQ(head.size(), 42u);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), d.begin()));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), d.begin() + 42));
    // A short image is padded with zeros rather than read past its end.
    const Datagram shortImage = buildLoadDataDatagram(1, std::vector<std::uint8_t>(10, 0xAB));
    EXPECT_EQ(shortImage.size(), 1042u);
    EXPECT_EQ(shortImage[51], 0xAB);
    EXPECT_EQ(shortImage[52], 0x00);
}

TEST(ControllerAddress, ComposesFromFixedOrUserPrefixAndLabelsIt) {
    EXPECT_EQ(composeControllerAddress(true, "192.168.1.", 101), "10.201.36.101");
    EXPECT_EQ(composeControllerAddress(false, "192.168.1.", 7), "192.168.1.7");
    EXPECT_EQ(composeControllerAddress(false, "anything ", 0), "anything 0"); // taken unchanged
    EXPECT_EQ(addressLabelText(true, "10.201.36.101"), "IP Address:   10.201.36.101");
    EXPECT_EQ(addressLabelText(false, "192.168.1.7"), "IP Address: 192.168.1.7");
}
