// The device catalogue core: descriptions of every kind of device, band texts and rows.
#include "app/DeviceCatalogue.h"

#include <gtest/gtest.h>

namespace tervane::app {
namespace {

TEST(DeviceCatalogue, DescribesModulatorsAndTheOtherDevices) {
    // The descriptions cover IF and IP modulators as well as devices that are not modulators.
    EXPECT_EQ(describeTypeCode(310), "QAM Modulator - IF");
    EXPECT_EQ(describeTypeCode(325), "QAM Modulator - Quad - IP");
    EXPECT_EQ(describeTypeCode(881), "TS Analyzer");
    EXPECT_EQ(describeTypeCode(884), "ASI to IP / IP to ASI Converter");
    EXPECT_EQ(describeTypeCode(890), "Gigabit Ethernet Controller");
    // Codes with no description fall back to "New Device", including 320 and 323, which sit among
    // known modulator codes, and 65535.
    for (const int unknown : {0, 320, 323, 999, 65535}) EXPECT_EQ(describeTypeCode(unknown), "New Device") << unknown;
}

// Only catalogue modulators get a band after the label, and 320 and 881 get the bare "Frequency
// Band:".
TEST(DeviceCatalogue, BandTextOnlyForCatalogueModulators) {
    EXPECT_EQ(bandTextForCode(310), "Frequency Band:   IF (only)");
    EXPECT_EQ(bandTextForCode(317), "Frequency Band:   51 - 862 MHz");
    EXPECT_EQ(bandTextForCode(320), "Frequency Band:");
    EXPECT_EQ(bandTextForCode(881), "Frequency Band:");
}

TEST(DeviceCatalogue, RowsAndQuadRows) {
    // For each catalogue entry, code to row and row to code must round-trip, and the quad flag
    // must agree with isQuadRow.
    for (const ModulatorType& m : modulatorTypes()) {
        EXPECT_EQ(rowForTypeCode(m.code), m.row);
        EXPECT_EQ(isQuadRow(m.row), m.quad);
        EXPECT_EQ(modulatorByRow(m.row)->code, m.code);
    }
    // Code 320 has no row, and rows 14 and -1 lie outside the catalogue.
    EXPECT_FALSE(rowForTypeCode(320));
    EXPECT_FALSE(modulatorByRow(14));
    EXPECT_FALSE(modulatorByRow(-1));
}

} // namespace
} // namespace tervane::app
