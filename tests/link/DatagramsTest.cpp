/*
 * Compares each datagram builder with the hand-written references in the test support. It also
 * checks that Load Data puts its image behind a 42-byte head in a fixed 1042-byte datagram, and
 * that controller addresses and their labels are composed from either the fixed prefix or the
 * user's prefix plus an octet.
 */
#include "link/ControllerAddress.h"
#include "link/Datagrams.h"
#include "support/DocumentedDatagrams.h"

#include <gtest/gtest.h>
#include <string>

using namespace tervane::link;
using namespace tervane::testsupport;

TEST(Datagrams, EveryControlCommandHasItsExactBytes) {
    EXPECT_EQ(buildQueryDatagram(), queryRequest());
    EXPECT_EQ(buildResetDatagram(), resetRequest());
    EXPECT_EQ(buildInputSelectorStep1Datagram(4), selectStep1(0x04));
    EXPECT_EQ(buildInputSelectorStep2Datagram(8), selectStep2(0x08));
    EXPECT_EQ(buildStoreOutputSelectorDatagram(), storeRequest());
    EXPECT_EQ(buildTsOffDatagram(), tsOffRequest());
    EXPECT_EQ(buildReadDataDatagram(), readDataRequest());
    // The two sizes pin the lengths on their own, apart from the references.
    EXPECT_EQ(buildReadDataDatagram().size(), 18u);
    EXPECT_EQ(buildTsOffDatagram().size(), 25u);
}

TEST(Datagrams, SamplingCommandsCarryTheStreamPortHighByteFirst) {
    EXPECT_EQ(buildStartSamplingDatagram(56789), startSamplingRequest(56789));
    EXPECT_EQ(buildStopSamplingDatagram(), stopSamplingRequest());
}

TEST(Datagrams, LoadDataFramesTheImageBehindA42ByteHead) {
    std::vector<std::uint8_t> image(1000);
    // The cast wraps, so i = 37 gives 259 and stores 3, and the image is not a constant fill.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    const Datagram d = buildLoadDataDatagram(3, image);
    ASSERT_EQ(d.size(), 1042u);
    const Datagram head = loadDataHead(3);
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
    // With the fixed choice the user prefix is ignored. Otherwise the octet is appended to the
    // user's text without checking it. The fixed label carries three spaces after the colon, the
    // user one a single space.
    EXPECT_EQ(composeControllerAddress(true, "192.168.1.", 101), "10.201.36.101");
    EXPECT_EQ(composeControllerAddress(false, "192.168.1.", 7), "192.168.1.7");
    EXPECT_EQ(composeControllerAddress(false, "anything ", 0), "anything 0"); // taken unchanged
    EXPECT_EQ(addressLabelText(true, "10.201.36.101"), "IP Address:   10.201.36.101");
    EXPECT_EQ(addressLabelText(false, "192.168.1.7"), "IP Address: 192.168.1.7");
}
