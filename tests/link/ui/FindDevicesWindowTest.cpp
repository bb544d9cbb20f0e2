// "Find Devices..." against a rack of simulated controllers on 127.0.0.2..127.0.0.9 and one
// hand-made peer on 127.0.0.10 that answers too short: the sorted list with its marks, one
// local port for every Query, the refusals of a bad prefix or range, and a double-click that
// points the main window at the chosen controller. Only 127.0.0.x is ever swept.

#include "app/ui/WindowState.h"
#include "app/ui/TFormQ.h"
#include "link/ControllerAddress.h"
#include "link/ui/FindDevicesWindow.h"
#include "support/FormsFixture.h"
#include "support/SimulatorRack.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QUdpSocket>

namespace tervane::testsupport {
namespace {

class FindDevicesWindowTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        reveal();
        std::vector<sim::SimOptions> devices = {rackDevice(324, 2), rackDevice(310, 3), rackDevice(315, 4),
                                                rackDevice(315, 5), rackDevice(321, 6), rackDevice(313, 7),
                                                rackDevice(319, 8), rackDevice(325, 9)};
        devices[2].misbehaviour.wrongHead = true; // 127.0.0.4
        devices[3].misbehaviour.silent = true;    // 127.0.0.5
        devices[4].misbehaviour.delayMs = 800;    // 127.0.0.6, after the 500 ms wait
        ASSERT_TRUE(m_rack.start(devices));
        pointAtLocalhost(m_rack.port());

        // 127.0.0.10 answers every Query with a head and nothing after it.
        ASSERT_TRUE(m_shortPeer.bind(QHostAddress(QStringLiteral("127.0.0.10")), m_rack.port()));
        QObject::connect(&m_shortPeer, &QUdpSocket::readyRead, [this] {
            while (m_shortPeer.hasPendingDatagrams()) {
                const QNetworkDatagram d = m_shortPeer.receiveDatagram();
                m_shortPeer.writeDatagram(QByteArray("QV-Net\0\0\x01\0", 10), d.senderAddress(),
                                          static_cast<quint16>(d.senderPort()));
            }
        });

        auto* item = formQ->findChild<QAction*>("FindDevices1");
        ASSERT_NE(item, nullptr);
        item->trigger();
        window = formQ->findChild<link::ui::FindDevicesWindow*>("FindDevicesWindow");
        ASSERT_NE(window, nullptr);
    }

    [[nodiscard]] bool sweep(int from, int to) {
        window->FindFrom->setValue(from);
        window->FindTo->setValue(to);
        window->FindStart->click();
        return processEventsUntil([this] { return !window->sweeping(); }, 10000);
    }
    QString cell(int row, int column) const {
        const QTableWidgetItem* item = window->FindTable->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    std::size_t queriesReceived() {
        std::size_t count = 0;
        for (std::size_t i = 0; i < m_rack.size(); ++i) count += m_rack.device(i).received().size();
        return count;
    }

    SimulatorRack m_rack;
    QUdpSocket m_shortPeer;
    link::ui::FindDevicesWindow* window = nullptr;
};

TEST_F(FindDevicesWindowTest, ListsEveryAnswerSortedWithLateWrongHeadAndShortAnswersMarked) {
    // The menu item sits at the top of the Device menu; the window takes the typed prefix.
    auto* menu = formQ->menuBar()->findChild<QMenu*>("Device1");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().front()->text(), "Find Devices...");
    EXPECT_EQ(window->FindPrefix->text(), "127.0.0.");
    EXPECT_EQ(window->FindFrom->value(), 1);
    EXPECT_EQ(window->FindTo->value(), 254);

    ASSERT_TRUE(sweep(1, 12));

    // One Query each, every one from the same ephemeral port, never the window's own.
    std::uint16_t localPort = 0;
    for (std::size_t i = 0; i < m_rack.size(); ++i) {
        const auto received = m_rack.device(i).received();
        ASSERT_EQ(received.size(), 1u) << "device " << i;
        EXPECT_EQ(received[0].bytes, std::vector<std::uint8_t>({'Q', 'V', '-', 'N', 'e', 't'}));
        if (i == 0) localPort = received[0].peerPort;
        EXPECT_EQ(received[0].peerPort, localPort);
    }
    EXPECT_NE(localPort, link::kLocalPort);

    QTableWidget* t = window->FindTable;
    ASSERT_EQ(t->rowCount(), 8); // 127.0.0.5 is silent, nobody else answers
    const QStringList order = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.6",
                               "127.0.0.7", "127.0.0.8", "127.0.0.9", "127.0.0.10"};
    for (int row = 0; row < 8; ++row) EXPECT_EQ(cell(row, 0), order[row]);

    const QStringList first = {"127.0.0.2", "324", "QV-324", "", "2", "2.5", "1", ""};
    for (int c : {0, 1, 2, 4, 5, 6, 7}) EXPECT_EQ(cell(0, c), first[c]) << "column " << c;
    EXPECT_FALSE(cell(0, 3).isEmpty());
    EXPECT_EQ(cell(2, 3), "Unknown Message !");
    EXPECT_EQ(cell(2, 2), "-");
    EXPECT_EQ(cell(2, 7), "wrong head (25 bytes)");
    EXPECT_EQ(cell(3, 1), "321");
    EXPECT_TRUE(cell(3, 7).startsWith("late answer (")) << cell(3, 7).toStdString();
    // A head without the fields behind it is no identity: no type 0, serial 0.
    EXPECT_EQ(cell(7, 1), "-");
    EXPECT_EQ(cell(7, 4), "-");
    EXPECT_EQ(cell(7, 7), "short answer (10 bytes)");
    EXPECT_EQ(window->FindMessage->text().toStdString(),
              "Done: 8 of 12 addresses answered (127.0.0.1 to 127.0.0.12, port " + std::to_string(m_rack.port()) +
                  ").");
}

TEST_F(FindDevicesWindowTest, DoubleClickPointsTheMainWindowAtTheControllerAndQueryReachesIt) {
    ASSERT_TRUE(sweep(2, 3));
    ASSERT_EQ(window->FindTable->rowCount(), 2);
    formQ->Edit5->setText("192.168.1."); // the double-click sets the prefix as well as the octet
    formQ->CheckBox1->setChecked(true);
    ASSERT_TRUE(window->useRow(1));
    EXPECT_FALSE(formQ->CheckBox1->isChecked());
    EXPECT_EQ(formQ->Edit5->text(), "127.0.0.");
    EXPECT_TRUE(formQ->Edit5->isVisibleTo(formQ));
    EXPECT_EQ(formQ->UpDown1->value(), 3);
    EXPECT_EQ(formQ->state().controllerAddress, "127.0.0.3");
    EXPECT_EQ(formQ->Label37->text(), "IP Address: 127.0.0.3");
    EXPECT_FALSE(window->useRow(2));

    m_rack.device(1).clearReceived();
    formQ->Button9->click();
    ASSERT_TRUE(processEventsUntil([this] { return !formQ->Timer1->isActive(); }, 5000));
    EXPECT_EQ(m_rack.device(1).received().size(), 1u);
    EXPECT_EQ(formQ->Label39->text(), "Type: QV-310");
}

TEST_F(FindDevicesWindowTest, RefusesABadPrefixOrRangeAndSendsNothingAndClosingEndsASweep) {
    const std::vector<std::pair<QString, std::pair<int, int>>> bad = {
        {"127.0", {1, 9}}, {"127.0.0.2", {1, 9}}, {"127.0.0x.", {1, 9}}, {"", {1, 9}}, {"127.0.0.", {9, 2}}};
    for (const auto& [prefix, range] : bad) {
        window->FindPrefix->setText(prefix);
        window->FindFrom->setValue(range.first);
        window->FindTo->setValue(range.second);
        EXPECT_FALSE(window->startSweep()) << prefix.toStdString();
        EXPECT_FALSE(window->sweeping());
        EXPECT_TRUE(window->FindMessage->text().startsWith("Not swept: ")) << window->FindMessage->text().toStdString();
    }
    EXPECT_NE(window->FindMessage->text().indexOf("starts at 9"), -1);
    processEventsFor(100);
    EXPECT_EQ(queriesReceived(), 0u);

    // The whole default range, closed at once; the next sweep opens its port afresh.
    window->FindPrefix->setText("127.0.0.");
    window->FindFrom->setValue(1);
    window->FindTo->setValue(254);
    ASSERT_TRUE(window->startSweep());
    processEventsFor(50);
    window->close();
    EXPECT_FALSE(window->sweeping());
    EXPECT_TRUE(window->FindMessage->text().startsWith("Stopped")) << window->FindMessage->text().toStdString();
    EXPECT_TRUE(window->FindStart->isEnabled());
    link::ui::openFindDevices(*formQ);
    ASSERT_TRUE(sweep(2, 3));
    EXPECT_EQ(window->FindTable->rowCount(), 2);
    EXPECT_EQ(m_rack.device(0).received().size(), 2u);
}

} // namespace
} // namespace tervane::testsupport
