// Reset locks the window for five seconds whatever the device does; a reset that could not
// be sent is reported as such and locks nothing. The lock runs on a fake clock.
#include "link/ui/LinkWindowTest.h"
#include "support/FakeClockTimers.h"

#include <QLineEdit>
#include <QPushButton>

namespace tervane::testsupport {
namespace {

using namespace std::chrono_literals;

class ResetTest : public LinkWindowTest {
protected:
    void SetUp() override {
        LinkWindowTest::SetUp();
        windows->FormRA->session().setWaitTimers(&timers);
    }
    void TearDown() override {
        if (windows && windows->FormRA) windows->FormRA->session().setWaitTimers(nullptr);
        LinkWindowTest::TearDown();
    }

    FakeClock clock;
    FakeClockTimers timers{clock};
};

TEST_F(ResetTest, LocksTheWindowForFiveSecondsThenReportsTheEnd) {
    formQ->Button11->click();
    ASSERT_TRUE(peer->waitForReceived(1));
    EXPECT_EQ(peer->received().front(), concat({ascii("QV-Net"), {0xFF, 0x00}, ascii("Reset  RQV")}));
    EXPECT_EQ(statusLine(), "Connection brake ... OK !");
    EXPECT_EQ(app::colorOf(formQ->Panel25), 0x0000FF);
    EXPECT_FALSE(formQ->isEnabled());

    // No input reaches the window during the lock.
    formQ->Button9->click();
    processEventsFor(100);
    EXPECT_EQ(peer->received().size(), 1u);

    timers.advance(4999ms);
    processEventsFor(50);
    EXPECT_FALSE(formQ->isEnabled());
    EXPECT_TRUE(formQ->Timer1->isActive());
    EXPECT_EQ(statusLine(), "Connection brake ... OK !");

    timers.advance(1ms);
    ASSERT_TRUE(processEventsUntil([this] { return formQ->isEnabled(); }, 3000));
    EXPECT_FALSE(formQ->Timer1->isActive());
    EXPECT_EQ(statusLine(), "Reset process finished !");
    EXPECT_EQ(app::colorOf(formQ->Panel25), 0xD0E0E0);
}

TEST_F(ResetTest, FailedSendIsNotReportedAsAReset) {
    formQ->Edit5->setText("not an address ");
    formQ->Button11->click();
    EXPECT_EQ(statusLine(), "Communication Error !  Check IP Address and Cable !");
    EXPECT_TRUE(formQ->isEnabled());
    EXPECT_FALSE(formQ->Timer1->isActive());
    EXPECT_NE(app::colorOf(formQ->Panel25), 0x0000FF);
    EXPECT_TRUE(peer->received().empty());
}

} // namespace
} // namespace tervane::testsupport
