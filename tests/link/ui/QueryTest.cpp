// Query against single, quad and IP-input devices, and the failure table of the control
// commands: unknown head, no answer, a failed send and an answer that comes too late.
#include "link/ui/LinkWindowTest.h"

#include "app/ui/Forms.h"
#include "auxiliary/ui/TAboutBox.h"
#include "device/DeviceCatalogue.h"

#include <QAction>
#include <QComboBox>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <cerrno>
#include <cstring>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tervane::testsupport {
namespace {

// type is the code the simulator reports, description and row are what Label38 and the type combo
// must show afterwards, and quad says whether the quad-only buttons must be enabled.
struct DeviceCase {
    std::uint16_t type;
    const char* description;
    int row;
    bool quad;
};
// Names a failing parameter as QV- followed by its type code in gtest's output.
void PrintTo(const DeviceCase& c, std::ostream* out) { *out << "QV-" << c.type; }

class QueryAdaptsWindow : public LinkWindowTest, public ::testing::WithParamInterface<DeviceCase> {
protected:
    // Fixed serial and version, so every case checks the same label texts: 4711 and 3.14.
    sim::SimOptions simOptions() const override {
        sim::SimOptions o;
        o.typeCode = GetParam().type;
        o.serial = 4711;
        o.versionMajor = 3;
        o.versionMinor = 14;
        return o;
    }
};

TEST_P(QueryAdaptsWindow, IdentityModuleCountAndInput) {
    const DeviceCase& c = GetParam();
    // A stale type text, to show that the click clears it before the answer comes.
    formQ->Label39->setText("Type: QV-999");
    formQ->Button9->click();
    // While the answer is awaited the LED is green and the identity labels are cleared.
    EXPECT_EQ(monitoringLed(), kLedGreen);
    EXPECT_EQ(formQ->Label39->text(), "Type:");
    EXPECT_EQ(formQ->Label43->text(), "QV-Net Controller:");
    ASSERT_TRUE(waitIdle(formQ->Timer1));

    EXPECT_EQ(statusLine(), "Comment:");
    EXPECT_EQ(monitoringLed(), kLedOff);
    EXPECT_EQ(formQ->Label38->text(), c.description);
    EXPECT_EQ(formQ->Label39->text(), QString("Type: QV-%1").arg(c.type));
    EXPECT_EQ(formQ->state().lastTypeCode, c.type);
    EXPECT_EQ(formQ->Label40->text(), "Serial Number:   4711");
    EXPECT_EQ(formQ->state().lastSerial, 4711);
    EXPECT_EQ(formQ->Label43->text(), "QV-Net Controller: 3.14");
    EXPECT_EQ(windows->AboutBox->Label5->text(), "QV-Net Controller: \tV 3.14");
    EXPECT_EQ(formQ->state().typeRow, c.row);
    EXPECT_EQ(formQ->ComboBox10->currentIndex(), c.row);
    EXPECT_EQ(formQ->Label45->text().toStdString(), device::modulatorByRow(c.row)->band);

    EXPECT_EQ(formQ->Panel15->text(), c.quad ? "Type of QAM Modulator:  Quad" : "Type of QAM Modulator:  Single");
    EXPECT_EQ(app::colorOf(formQ->Panel15), c.quad ? 0x97C4CA : 0xB5CCCB);
    // Every quad-only control follows c.quad: enabled for 324, disabled for 315 and 322.
    for (QToolButton* b :
         {formQ->SpeedButton4, formQ->SpeedButton5, formQ->SpeedButton6, formQ->SpeedButton7, formQ->SpeedButton13,
          formQ->SpeedButton14, formQ->SpeedButton15, formQ->SpeedButton16, formQ->SpeedButton17})
        EXPECT_EQ(b->isEnabled(), c.quad) << b->objectName().toStdString();
    // The simulated device powers up on input 1.
    EXPECT_TRUE(formQ->SpeedButton13->isChecked());
    EXPECT_FALSE(formQ->SpeedButton14->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Types, QueryAdaptsWindow,
                         ::testing::Values(DeviceCase{315, "QAM Modulator - UHF", 5, false},
                                           DeviceCase{324, "QAM Modulator - Quad - ASI", 12, true},
                                           DeviceCase{322, "QAM Modulator - Full - IP", 11, false}),
                         [](const auto& testInfo) { return std::to_string(testInfo.param.type); });

class QueryOfAnotherDevice : public QueryAdaptsWindow {};

// A device of the control network that is not a modulator is only described: the type row,
// the quad layout and the View menu chosen before stay as they were.
TEST_P(QueryOfAnotherDevice, IsDescribedAndLeavesTheTypeRowAndLayout) {
    // Row 12 is chosen first so the test can show that querying a non-modulator leaves that
    // choice, the PCR variant and the checked View item alone.
    formQ->viewTypeItemClicked(12, true); // QV-324P by hand
    auto checkedItems = [this] {
        QStringList out;
        for (const QAction* a : formQ->viewTypeItems)
            if (a && a->isChecked()) out << a->text();
        return out;
    };
    const QStringList checkedBefore = checkedItems();
    ASSERT_EQ(checkedBefore.size(), 1);
    ASSERT_TRUE(query());
    EXPECT_EQ(formQ->Label38->text(), GetParam().description);
    EXPECT_EQ(formQ->Label45->text(), "Frequency Band:");
    EXPECT_EQ(formQ->Label39->text(), QString("Type: QV-%1").arg(GetParam().type));
    EXPECT_EQ(formQ->ComboBox10->currentIndex(), 12);
    EXPECT_EQ(formQ->ComboBox10->currentText(), "  QV-324");
    EXPECT_EQ(formQ->state().typeRow, 12);
    EXPECT_EQ(formQ->Panel15->text(), "Type of QAM Modulator:  Quad");
    EXPECT_TRUE(formQ->SpeedButton5->isEnabled());
    EXPECT_TRUE(formQ->state().pcrVariant);
    EXPECT_TRUE(formQ->PCRCorrector1->isEnabled());
    EXPECT_EQ(checkedItems(), checkedBefore);
}

// All six cases expect row 12 because the test set it by hand; codes 320, 323 and 4095 have no
// name of their own and read New Device.
INSTANTIATE_TEST_SUITE_P(Codes, QueryOfAnotherDevice,
                         ::testing::Values(DeviceCase{881, "TS Analyzer", 12, true},
                                           DeviceCase{890, "Gigabit Ethernet Controller", 12, true},
                                           DeviceCase{884, "ASI to IP / IP to ASI Converter", 12, true},
                                           DeviceCase{320, "New Device", 12, true},
                                           DeviceCase{323, "New Device", 12, true},
                                           DeviceCase{4095, "New Device", 12, true}),
                         [](const auto& testInfo) { return std::to_string(testInfo.param.type); });

using QueryFailures = LinkWindowTest;

TEST_F(QueryFailures, UnknownHeadIsReportedAndLeavesTheLabelsCleared) {
    sim::Misbehaviour m;
    m.wrongHead = true;
    peer->device().setMisbehaviour(m);
    ASSERT_TRUE(query());
    // The wrong-head answer is still taken whole, 25 bytes, and is judged only when Timer1 ends.
    EXPECT_EQ(answerLength(), 25);
    EXPECT_EQ(statusLine(), "Unknown Message !");
    EXPECT_EQ(monitoringLed(), kLedYellow);
    EXPECT_EQ(formQ->Label39->text(), "Type:");
}

TEST_F(QueryFailures, NoAnswerIsReportedWhenTheWaitEnds) {
    makeSilent();
    ASSERT_TRUE(query());
    // Exactly one query went out: there is no retry while waiting.
    EXPECT_EQ(peer->received().size(), 1u);
    EXPECT_EQ(statusLine(), "Device answer not received !");
    EXPECT_EQ(monitoringLed(), kLedYellow);
}

TEST_F(QueryFailures, FailedSendShowsTheCommunicationErrorThenTheMissingAnswer) {
    formQ->Edit5->setText("no.such.prefix.");
    // The prefix makes no address, so the send fails at once: red LED and the error text appear
    // before any wait ends, and Timer1 still runs out and then replaces both with the no-answer
    // report.
    formQ->Button9->click();
    EXPECT_EQ(statusLine(), "Communication Error !  Check IP Address and Cable !");
    EXPECT_EQ(monitoringLed(), kLedRed);
    ASSERT_TRUE(waitIdle(formQ->Timer1));
    EXPECT_EQ(statusLine(), "Device answer not received !");
    EXPECT_EQ(monitoringLed(), kLedYellow);
    EXPECT_TRUE(peer->received().empty());
}

TEST_F(QueryFailures, AnswerAfterTheWaitIsIgnored) {
    sim::Misbehaviour m;
    // 800 ms is past the Query's 500 ms wait, so the answer arrives only after the verdict.
    m.delayMs = 800;
    peer->device().setMisbehaviour(m);
    ASSERT_TRUE(query());
    EXPECT_EQ(statusLine(), "Device answer not received !");
    processEventsFor(500); // the answer goes out meanwhile, to a port nobody listens on
    EXPECT_EQ(statusLine(), "Device answer not received !");
    EXPECT_EQ(formQ->Label39->text(), "Type:");
    // The late answer was never taken into the buffer.
    EXPECT_EQ(answerLength(), 0);
}

TEST_F(QueryFailures, TsOffKeepsTheIdentityLabels) {
    ASSERT_TRUE(query());
    const QString type = formQ->Label39->text();
    formQ->Button5->click();
    EXPECT_EQ(formQ->Label39->text(), type); // not cleared while the answer is awaited
    ASSERT_TRUE(waitIdle(formQ->Timer1));
    EXPECT_EQ(statusLine(), "Switched off transport stream transmitting !");
}

TEST_F(QueryFailures, AReplyTooShortForTypeAndSerialIsNoDevice) {
    // A stranger on loopback that answers every request with the bare head.
    QUdpSocket fake;
    // Port 0 lets the system pick a free port, which the window is then pointed at.
    ASSERT_TRUE(fake.bind(QHostAddress::LocalHost, 0));
    QObject::connect(&fake, &QUdpSocket::readyRead, [&fake] {
        while (fake.hasPendingDatagrams()) {
            const QNetworkDatagram request = fake.receiveDatagram();
            fake.writeDatagram(QByteArray("QV-Net"), request.senderAddress(), quint16(request.senderPort()));
        }
    });
    pointAtLocalhost(fake.localPort());
    ASSERT_TRUE(query());
    // Six bytes, head only: too short for type and serial, so the answer counts as unknown and the
    // identity labels stay empty.
    EXPECT_EQ(answerLength(), 6);
    EXPECT_EQ(statusLine(), "Unknown Message !");
    EXPECT_EQ(formQ->Label39->text(), "Type:");
    EXPECT_EQ(formQ->Label40->text(), "Serial Number:");
}

TEST_F(QueryFailures, APortHeldByAnotherProgramIsNamedInTheSystemsWords) {
    QUdpSocket holder;
    // Binding 56789 without sharing keeps the window from binding the local port it sends from,
    // the port named in the expected text.
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 56789, QAbstractSocket::DontShareAddress));
    ASSERT_TRUE(query());
    // The text ends with the system's own message for EADDRINUSE, converted from the local 8-bit
    // encoding.
    const QString expected =
        QStringLiteral("Communication Error !  Check IP Address and Cable !  Local UDP port 56789: ") +
        QString::fromLocal8Bit(std::strerror(EADDRINUSE));
    EXPECT_EQ(statusLine(), expected);
    EXPECT_TRUE(peer->received().empty());
    // Read Data reports it the same way once its wait ends.
    formQ->Button10->click();
    ASSERT_TRUE(waitIdle(formQ->Timer4));
    EXPECT_EQ(statusLine(), expected);
    holder.close();
    // With the port free again, the next Query binds and succeeds, so a failed bind is not kept.
    ASSERT_TRUE(query());
    EXPECT_EQ(statusLine(), "Comment:");
}

} // namespace
} // namespace tervane::testsupport
