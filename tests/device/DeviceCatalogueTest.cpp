// The device catalogue: descriptions of every kind of device, band texts and the facts by row.
#include "device/DeviceCatalogue.h"

#include <gtest/gtest.h>

namespace tervane::device {
namespace {

// The fixed codes cover both modulators and other devices. Codes 320 and 323 lie between catalogue
// codes (319, 321, 322, 324), yet they fall back to "New Device" just as 0, 999 and 65535 do. A
// gap inside the range therefore counts as unknown. The streamed value puts the failing code into
// the failure message.
TEST(DeviceCatalogue, DescribesModulatorsAndTheOtherDevices) {
    EXPECT_EQ(describeTypeCode(310), "QAM Modulator - IF");
    EXPECT_EQ(describeTypeCode(325), "QAM Modulator - Quad - IP");
    EXPECT_EQ(describeTypeCode(881), "TS Analyzer");
    EXPECT_EQ(describeTypeCode(884), "ASI to IP / IP to ASI Converter");
    EXPECT_EQ(describeTypeCode(890), "Gigabit Ethernet Controller");
    for (const int unknown : {0, 320, 323, 999, 65535}) EXPECT_EQ(describeTypeCode(unknown), "New Device") << unknown;
}

// A code that is not a catalogue modulator, whether a gap such as 320 or another device such as
// 881, gets the bare label with nothing after it.
TEST(DeviceCatalogue, BandTextOnlyForCatalogueModulators) {
    EXPECT_EQ(bandTextForCode(310), "Frequency Band:   IF (only)");
    EXPECT_EQ(bandTextForCode(317), "Frequency Band:   51 - 862 MHz");
    EXPECT_EQ(bandTextForCode(320), "Frequency Band:");
    EXPECT_EQ(bandTextForCode(881), "Frequency Band:");
}

// The rows' facts, written out by hand so that a slipped flag in the table shows.
TEST(DeviceCatalogue, FactsByRow) {
    // There is one field per catalogue query, so each row checks every query against both its row
    // number and its type code.
    struct Row {
        int row, code;
        bool quad, ip, synth, synthWithPcr, dbuv, slow, rfCal, sinfo;
        int low, high; // 0, 0: IF only
    };
    // Rows 2 to 4 and 6 are not listed. After row 9 the row is not code minus 310, because 320 and
    // 323 have no row: 321 is row 10 and 325 is row 13.
    const Row rows[] = {
        {0, 310, false, false, false, false, false, false, false, false, 0, 0},
        {1, 311, false, false, false, false, false, false, true, false, 48, 65},
        {5, 315, false, false, false, false, false, false, true, false, 470, 862},
        {7, 317, false, false, false, false, false, false, true, false, 51, 862},
        {8, 318, false, false, false, false, false, false, true, false, 10, 200},
        {9, 319, true, false, false, false, true, true, false, false, 50, 860},
        {10, 321, false, false, false, true, true, true, false, true, 50, 860},
        {11, 322, false, true, true, true, true, true, false, true, 50, 860},
        {12, 324, true, false, false, true, true, true, false, true, 50, 860},
        {13, 325, true, true, true, true, true, true, false, true, 50, 860},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(rowForTypeCode(r.code), r.row);
        EXPECT_EQ(modulatorByRow(r.row)->code, r.code);
        EXPECT_EQ(isQuadRow(r.row), r.quad);
        EXPECT_EQ(isQuadCode(r.code), r.quad);
        EXPECT_EQ(hasIpInputs(r.row), r.ip);
        // The second argument turns the PCR case on. Rows 10 and 12 (321, 324) use the synthesizer
        // only when it is true, while rows 11 and 13 use it either way.
        EXPECT_EQ(usesClockSynthesizer(r.row, false), r.synth);
        EXPECT_EQ(usesClockSynthesizer(r.row, true), r.synthWithPcr);
        EXPECT_EQ(showsDbuv(r.row), r.dbuv);
        EXPECT_EQ(repeatsSlowly(r.row), r.slow);
        EXPECT_EQ(hasRfLevelCalibration(r.row), r.rfCal);
        EXPECT_EQ(showsServiceInformation(r.row), r.sinfo);
        EXPECT_EQ(isIfOnly(r.row), r.low == 0);
        const auto limits = bandLimits(r.row);
        // ASSERT ends the test when presence differs, so the dereferences below run only when the
        // expected limits exist.
        ASSERT_EQ(limits.has_value(), r.low != 0);
        if (limits) {
            EXPECT_EQ(limits->lowMhz, r.low);
            EXPECT_EQ(limits->highMhz, r.high);
        }
    }
    // A code inside the numeric range but without a row gives no row.
    EXPECT_FALSE(rowForTypeCode(320));
    EXPECT_FALSE(isQuadCode(881));
}

// 255 is the type of a store saved before any type was known; -1 is no type at all.
TEST(DeviceCatalogue, RowsOutsideTheTable) {
    // Row 14 is one past the last table row, and -1 is refused as well.
    EXPECT_FALSE(modulatorByRow(14));
    EXPECT_FALSE(modulatorByRow(-1));
    // A row outside the table, including 255, falls back to dBµV display, slow repetition and
    // service information, with every other capability off. Row -1 instead has all of these off.
    for (const int row : {14, 255}) {
        EXPECT_TRUE(showsDbuv(row));
        EXPECT_TRUE(repeatsSlowly(row));
        EXPECT_TRUE(showsServiceInformation(row));
        EXPECT_FALSE(isQuadRow(row) || hasIpInputs(row) || isIfOnly(row) || hasRfLevelCalibration(row));
        EXPECT_FALSE(usesClockSynthesizer(row, true) || bandLimits(row));
    }
    EXPECT_FALSE(showsDbuv(-1) || repeatsSlowly(-1) || showsServiceInformation(-1) || isIfOnly(-1));
}

} // namespace
} // namespace tervane::device
