// The input selector's two steps, the no-change rule, and a reported position that names
// no input.
#include "link/ui/LinkWindowTest.h"

#include "app/ui/SpeedButtonGroup.h"

#include <QToolButton>

namespace tervane::testsupport {
namespace {

// Step 1 and step 2 share the head, the 0x11 byte, the mask byte and the SetOut1 tail; they differ
// in the second command byte (0x02 against 0x01) and in the two bytes after the mask (zeros
// against 0xFF 0xFF).
Bytes selectStep1(std::uint8_t mask) {
    return concat({ascii("QV-Net"), {0x11, 0x02, mask, 0x00, 0x00}, ascii("SetOut1")});
}
Bytes selectStep2(std::uint8_t mask) {
    return concat({ascii("QV-Net"), {0x11, 0x01, mask, 0xFF, 0xFF}, ascii("SetOut1")});
}

// A status reply of a QV-324 on the given input position.
Bytes statusReply(std::uint8_t position) {
    Bytes b(25, 0);
    const Bytes head = ascii("QV-Net");
    std::copy(head.begin(), head.end(), b.begin());
    b[8] = position;
    b[16] = 0x01; // 324, high byte first
    b[17] = 0x44;
    return b;
}

class InputSelectorTest : public LinkWindowTest {
protected:
    sim::SimOptions simOptions() const override {
        sim::SimOptions o;
        o.typeCode = 324;
        return o;
    }
};

TEST_F(InputSelectorTest, SendsBothStepsThenIgnoresAClickOnTheSameInput) {
    ASSERT_TRUE(query());
    peer->device().clearReceived();

    formQ->SpeedButton14->click();
    // The mask is recorded and the type label cleared as soon as the click sends step 1, before
    // any answer.
    EXPECT_EQ(formQ->state().lastInputMask, 2);
    EXPECT_EQ(formQ->Label39->text(), "Type:");
    ASSERT_TRUE(peer->waitForReceived(2));
    ASSERT_TRUE(waitIdle(formQ->Timer1));
    EXPECT_EQ(peer->received(), (std::vector<Bytes>{selectStep1(2), selectStep2(2)}));
    EXPECT_EQ(statusLine(), "Output Selector setting process successfully finished.");
    EXPECT_TRUE(formQ->SpeedButton14->isChecked());
    EXPECT_EQ(formQ->Label39->text(), "Type: QV-324");

    // The button is down and may not be released: the same mask again sends nothing.
    formQ->SpeedButton14->click();
    EXPECT_TRUE(formQ->SpeedButton14->isChecked());
    EXPECT_FALSE(formQ->Timer1->isActive());
    processEventsFor(100);
    EXPECT_EQ(peer->received().size(), 2u);
    EXPECT_EQ(statusLine(), "Output Selector setting process successfully finished.");
}

TEST_F(InputSelectorTest, ReportedPositionWithoutInputReleasesAllAndAllowsMaskZero) {
    makeSilent();
    formQ->Button9->click();
    ASSERT_TRUE(peer->waitForReceived(1));
    // The silent device answers nothing, so the reply is pushed into the window by hand; its
    // position 3 names no input.
    SimulatorPeer::sendToWindow(statusReply(3));
    ASSERT_TRUE(waitIdle(formQ->Timer1));
    EXPECT_EQ(formQ->Label39->text(), "Type: QV-324");
    for (QToolButton* b : {formQ->SpeedButton13, formQ->SpeedButton14, formQ->SpeedButton15, formQ->SpeedButton16})
        EXPECT_FALSE(b->isChecked());
    EXPECT_TRUE(formQ->inputGroup->allowAllUp());

    // The device is still silent: step 1 gets no answer, so step 2 is never sent.
    formQ->SpeedButton16->click();
    ASSERT_TRUE(waitIdle(formQ->Timer1));
    EXPECT_EQ(statusLine(), "Device answer not received !");
    // Releasing the only button down selects no input, which is a change worth sending.
    formQ->SpeedButton16->click();
    EXPECT_FALSE(formQ->SpeedButton16->isChecked());
    ASSERT_TRUE(waitIdle(formQ->Timer1));
    const std::vector<Bytes> got = peer->received();
    // The three datagrams are the query, step 1 for mask 8 and step 1 for mask 0; neither step 1
    // was answered, so no step 2 follows either.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], selectStep1(8));
    EXPECT_EQ(got[2], selectStep1(0));
}

TEST_F(InputSelectorTest, StoreReportsSuccessAndKeepsThePositionInTheDevice) {
    ASSERT_TRUE(query());
    formQ->SpeedButton16->click();
    // Three datagrams: the query and both selector steps, before the store button is used.
    ASSERT_TRUE(peer->waitForReceived(3));
    ASSERT_TRUE(waitIdle(formQ->Timer1));
    formQ->SpeedButton17->click();
    ASSERT_TRUE(waitIdle(formQ->Timer1));
    EXPECT_EQ(statusLine(), "Store Output Selector Position process succesfully finished.");
    EXPECT_TRUE(formQ->SpeedButton16->isChecked());
}

} // namespace
} // namespace tervane::testsupport
