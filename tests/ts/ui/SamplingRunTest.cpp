// The sampling button end to end: the real windows, the real receiver library and a simulated
// controller on 127.0.0.1 that streams its input TS on request.
#include "app/ui/WindowState.h"
#include "app/ui/WindowHelpers.h"
#include "link/ControllerAddress.h"
#include "link/ui/TFormRA.h"
#include "sim/SimulatedDevice.h"
#include "support/DocumentedDatagrams.h"
#include "support/FormsFixture.h"
#include "support/Simulator.h"
#include "support/UdpProbe.h"
#include "ts/ui/ProgramReportTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QHostAddress>
#include <QUdpSocket>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace tervane;
using app::colorOf;
using app::memoLines;

namespace {

// Panel8 colours as colorOf returns them, compared as plain integers.
constexpr std::int64_t kRed = 0x0000FF;
constexpr std::int64_t kAnalysedGrey = 0xB0D0D0;

// Window tests of other builds on the same machine may hold the window's fixed port for a
// moment; wait (bounded) until it is free so the run does not fail to bind it.
void awaitWindowPort() {
    // Each poll binds a throwaway socket, which closes as the lambda returns, so a successful
    // probe leaves the port free for the run. The wait gives up after 5000 ms and the click
    // happens anyway.
    testsupport::processEventsUntil(
        [] {
            QUdpSocket probe;
            return probe.bind(QHostAddress::AnyIPv4, link::kLocalPort);
        },
        5000);
}

} // namespace

// FormRA is taken from the window set. TearDown stops any simulator still running before the
// windows are torn down.
class SamplingRunTest : public testsupport::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        findControls();
        formRA = windows->FormRA;
        reveal();
    }
    void TearDown() override {
        if (device) device->stop();
        FormsTest::TearDown();
    }

    // The simulator's stream is capped at 5000 ms, and the window is pointed at the port the
    // simulator listens on.
    void startDevice(sim::SimOptions options) {
        options.stream.maxDurationMs = 5000; // never outlives the test by much
        device = testsupport::startSimulator(options);
        pointAtLocalhost(device->port());
    }
    void clickSample() {
        // The tests read the report and status right after the click, without waiting.
        awaitWindowPort();
        Button2->click();
    }

    QStringList report() const { return memoLines(Memo1); }
    std::string status() const { return Label41->text().toStdString(); }

    link::TFormRA* formRA = nullptr;
    std::unique_ptr<sim::SimulatedDevice> device;

    // The window's controls the tests use, found by their objectName.
    void findControls() {
        Button2 = find<QPushButton>("Button2");
        Button10 = find<QPushButton>("Button10");
        Edit5 = find<QLineEdit>("Edit5");
        Label19 = find<QLabel>("Label19");
        Label20 = find<QLabel>("Label20");
        Label22 = find<QLabel>("Label22");
        Label37 = find<QLabel>("Label37");
        Label41 = find<QLabel>("Label41");
        Memo1 = find<QPlainTextEdit>("Memo1");
        Panel8 = find<QFrame>("Panel8");
        RadioButton1 = find<QRadioButton>("RadioButton1");
        RadioButton2 = find<QRadioButton>("RadioButton2");
        Timer2 = find<QTimer>("Timer2");
    }
    QPushButton *Button2 = nullptr, *Button10 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLabel *Label19 = nullptr, *Label20 = nullptr, *Label22 = nullptr, *Label37 = nullptr, *Label41 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QFrame* Panel8 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QTimer* Timer2 = nullptr;
};

struct StreamCase {
    int packetSize;
    std::uint16_t tsId;
    bool defaultStreamPort; // 56789: the library binds the window's own port
};

// Runs the end-to-end sample once for each StreamCase listed in the instantiation below.
class SamplingStreamTest : public SamplingRunTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(SamplingStreamTest, ReportsTheStreamTheDeviceSends) {
    const StreamCase c = GetParam();
    sim::SimOptions options;
    options.stream.bitRate = 4'000'000;
    options.stream.packetSize = c.packetSize;
    options.stream.tsId = c.tsId;
    options.stream.nullSharePercent = 10;
    startDevice(options);
    // The chosen port is stored in the window state, so the start request must carry it, as the
    // check on received[0] shows.
    const std::uint16_t streamPort = c.defaultStreamPort ? std::uint16_t{56789} : testsupport::freeLoopbackPort();
    formQ->state().streamPort = streamPort;

    clickSample();

    const QStringList lines = report();
    // On failure, the status and all report lines joined by "|" are printed.
    ASSERT_GE(lines.size(), 12) << status() << ": " << lines.join("|").toStdString();
    EXPECT_EQ(lines[0], " TS Report from ASI Input");
    EXPECT_EQ(lines[1], " *************************************");
    EXPECT_TRUE(lines.contains(QString(" Packet Format \t%1 Byte/P").arg(c.packetSize)));
    EXPECT_TRUE(lines.contains(QString(" TS Identifier \t%1").arg(c.tsId)));
    EXPECT_FALSE(lines.contains(" PAT \t\tNot found !"));

    // About one second of a 4 Mbit/s stream, minus what came before the library listened.
    const auto& sync = ts::ui::programReportTable()[ts::kSyncRecord];
    EXPECT_EQ(sync.name, "SYN");
    EXPECT_EQ(sync.values[0], c.packetSize);
    // The rate may differ from 4,000,000 by 2 percent. One second at 4 Mbit/s is 500,000 bytes,
    // and the bounds on slot 2 leave room for bytes lost before listening began.
    EXPECT_NEAR(sync.values[4], 4'000'000, 80'000);
    EXPECT_GT(sync.values[2], 400'000);
    EXPECT_LT(sync.values[2], 560'000);
    EXPECT_TRUE(lines.contains(QString(" Data Rate \t%1 Bit/s").arg(sync.values[4])));
    const auto freeSpace = lines.filter(" Free Space \t");
    ASSERT_EQ(freeSpace.size(), 1);
    // mid(13) drops the 13-character prefix " Free Space \t", and chopped(2) drops the
    // two-character unit. The number must lie within 2 of the 10 percent null share.
    EXPECT_NEAR(freeSpace[0].mid(13).chopped(2).toInt(), 10, 2) << freeSpace[0].toStdString();

    EXPECT_EQ(Label19->text(), QString("Packet Format \t%1 Byte/Packet").arg(c.packetSize));
    EXPECT_EQ(Label20->text(), QString("Data Rate \t%1 Bit/s").arg(sync.values[4]));
    EXPECT_TRUE(Label22->text().startsWith("Sample Date: \t"));
    EXPECT_EQ(status(), "Input ASI Signal analyzed.");
    EXPECT_EQ(colorOf(Panel8), kAnalysedGrey);

    // Both commands reached the device, and the stream has been stopped.
    ASSERT_TRUE(device->waitForReceived(2, std::chrono::milliseconds(1000)));
    const auto received = device->received();
    EXPECT_EQ(received[0].bytes, testsupport::startSamplingRequest(streamPort));
    EXPECT_EQ(received[1].bytes, testsupport::stopSamplingRequest());
    EXPECT_TRUE(testsupport::processEventsUntil([&] { return !device->streaming(); }, 1000));

    // The library let go of the port: the control server can bind it again.
    EXPECT_FALSE(formRA->session().isActive(link::ui::Server::Sampling));
    // activate returning true shows that the port is bindable again.
    EXPECT_TRUE(formRA->session().activate(link::ui::Server::Control));
}

// Two cases: 188-byte packets with TS id 0x1234 on 56789, and 204-byte packets with TS id 77 on a
// free port. They are named, for example, Packets188OnTheWindowsPort.
INSTANTIATE_TEST_SUITE_P(PacketSizes, SamplingStreamTest,
                         ::testing::Values(StreamCase{188, 0x1234, true}, StreamCase{204, 77, false}),
                         [](const ::testing::TestParamInfo<StreamCase>& testInfo) {
                             return "Packets" + std::to_string(testInfo.param.packetSize) +
                                    (testInfo.param.defaultStreamPort ? "OnTheWindowsPort" : "OnAFreePort");
                         });

// Each fault gets its own simulator and a fresh stream port. Every one must end as "Device answer
// not received !" with a red panel and only the two heading lines.
TEST_F(SamplingRunTest, AnAnswerOfAnyOtherLengthOrHeadOrNoneIsNoAnswer) {
    enum class Fault { Size, Head, Silence };
    for (const Fault fault : {Fault::Size, Fault::Head, Fault::Silence}) {
        SCOPED_TRACE(fault == Fault::Size   ? "26-byte answer"
                     : fault == Fault::Head ? "\"QX-Net\" answer"
                                            : "silent device");
        sim::SimOptions options;
        options.misbehaviour.wrongSize = fault == Fault::Size;
        options.misbehaviour.wrongHead = fault == Fault::Head;
        options.misbehaviour.silent = fault == Fault::Silence;
        startDevice(options);
        formQ->state().streamPort = testsupport::freeLoopbackPort();

        clickSample();

        EXPECT_EQ(status(), "Device answer not received !");
        EXPECT_EQ(colorOf(Panel8), kRed);
        EXPECT_EQ(report(), QStringList({" TS Report from ASI Input", " *************************************"}));
        // No stop command follows a start that was not acknowledged.
        ASSERT_TRUE(device->waitForReceived(1, std::chrono::milliseconds(1000)));
        // The extra 50 ms leaves time for a late stop command to arrive, which would raise the
        // count above one.
        testsupport::processEventsFor(50);
        EXPECT_EQ(device->received().size(), 1u);
        // Stopped inside the loop, so the next iteration's startDevice replaces a quiet simulator.
        device->stop();
    }
}

TEST_F(SamplingRunTest, NoDatagramsGiveTheShortSampleReportAndTheStopIsStillSent) {
    sim::SimOptions options;
    // The start is still acknowledged, so a stop must follow even though no stream byte arrives.
    options.stream.dropEvery = 1; // acknowledges, then every datagram is lost
    startDevice(options);
    const std::uint16_t streamPort = testsupport::freeLoopbackPort();
    formQ->state().streamPort = streamPort;

    clickSample();

    EXPECT_EQ(report(), QStringList({" TS Report from ASI Input", " *************************************",
                                     " Sample Size \t0 Byte", " Sample Time \t0 ms", report().value(4),
                                     report().value(5), " Packet Format \t0 Byte/P", " Data Rate \t0 Bit/s",
                                     " Number of Packets\t0", " PAT \t\tNot found !", " Null Packets \t0 pcs"}));
    const auto& table = ts::ui::programReportTable();
    // The sync record's label and colour slot 6 mark the empty sample in yellow, yet the status
    // still reads analyzed.
    EXPECT_EQ(table[ts::kSyncRecord].label, "Sample is ve");
    EXPECT_EQ(table[ts::kSyncRecord].values[6], ts::kColourYellow);
    EXPECT_EQ(status(), "Input ASI Signal analyzed.");

    ASSERT_TRUE(device->waitForReceived(2, std::chrono::milliseconds(1000)));
    EXPECT_EQ(device->received()[0].bytes, testsupport::startSamplingRequest(streamPort));
    EXPECT_EQ(device->received()[1].bytes, testsupport::stopSamplingRequest());
}

TEST_F(SamplingRunTest, AMissingLibraryIsReportedAndNothingIsAsked) {
    sim::SimOptions options;
    startDevice(options);
    // With the library unloaded, the click must fail before any command reaches the device.
    formRA->rivulet.unload(); // every entry point is gone
    // Repeated reading is running: the button switches the window to single reading first.
    RadioButton1->setChecked(true);
    Timer2->start(2000);
    Button10->setEnabled(false);

    // Before failing, the click leaves repeated reading: RadioButton2 is checked, Timer2 stopped,
    // Button10 enabled and the IP label set.
    clickSample();

    EXPECT_TRUE(RadioButton2->isChecked());
    EXPECT_FALSE(RadioButton1->isChecked());
    EXPECT_FALSE(Timer2->isActive());
    EXPECT_TRUE(Button10->isEnabled());
    EXPECT_EQ(Label37->text(), "IP Address: 127.0.0.1");

    EXPECT_EQ(status(), "librivulet.so not found");
    EXPECT_EQ(colorOf(Panel8), kRed);
    testsupport::processEventsFor(100);
    // The 100 ms wait gives time for any stray command to arrive.
    EXPECT_TRUE(device->received().empty()); // the device was never asked to stream
    EXPECT_FALSE(formRA->session().isActive(link::ui::Server::Sampling));
}

// No simulator listens on 56788, and "999.0.0." is no address. Activating the control server first
// shows that the failure frees both servers.
TEST_F(SamplingRunTest, AnAddressThatCannotBeSentToFreesBothServers) {
    pointAtLocalhost(56788);
    Edit5->setText("999.0.0.");
    formRA->session().activate(link::ui::Server::Control);

    clickSample();

    EXPECT_EQ(status(), "Cannot connect to QV-Net!");
    EXPECT_EQ(colorOf(Panel8), kRed);
    EXPECT_FALSE(formRA->session().isActive(link::ui::Server::Sampling));
    EXPECT_FALSE(formRA->session().isActive(link::ui::Server::Control));
}
