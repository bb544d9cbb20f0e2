#include "app/ui/Startup.h"

#include "app/ui/Forms.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/TFormQ.h"
#include "app/ui/SimulationSession.h"
#include "app/ui/WindowState.h"
#include "link/ui/FindDevicesWindow.h"
#include "calibration/ui/TFormCal.h"
#include "link/ui/TFormRA.h"
#include "link/ui/VerifiedProgramming.h"
#include "monitor/ui/MonitorHistoryWindow.h"
#include "sim/SimOptions.h"
#include "ts/ui/ChannelPlannerWindow.h"
#include "ts/ui/TsDetailsWindow.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QFile>
#include <QUdpSocket>
#include <functional>
#include <ctime>
#include <QPixmap>
#include <QTextStream>
#include <memory>
#include <optional>

namespace tervane::app {
namespace {

long residentKilobytes() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

std::optional<std::uint16_t> parseTypeCode(const QStringList& positional) {
    if (positional.isEmpty()) return kDefaultSimulatedType;
    bool ok = false;
    const uint value = positional.first().toUInt(&ok);
    if (!ok || value > 0xFFFF || positional.size() > 1) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Neighbours of the simulated device for the Find Devices picture: a quad, a single and one
// that answers after the wait, so the list shows each kind of row.
bool addScreenshotNeighbours(SimulationSession& simulation) {
    constexpr int kLateAnswerMs = 700;
    std::vector<sim::SimOptions> neighbours(3);
    neighbours[0].typeCode = 324;
    neighbours[0].serial = 2417;
    neighbours[1].typeCode = 313;
    neighbours[1].serial = 1188;
    neighbours[1].versionMinor = 4;
    neighbours[2].typeCode = 321;
    neighbours[2].serial = 3050;
    neighbours[2].misbehaviour.delayMs = kLateAnswerMs;
    QString error;
    if (simulation.addNeighbours(neighbours, error)) return true;
    QTextStream(stderr) << "tervane: cannot start the simulated neighbours: " << error << "\n";
    return false;
}

// Keeps the events flowing until done() or the time is up; false when the time ran out.
bool processEventsUntil(const std::function<bool()>& done, int withinMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() >= withinMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// A UDP port nobody holds now. A picture run against the simulated device sends and samples
// on it instead of the fixed 56789, so it never competes with an open window or a test
// (the build takes the manuals' pictures while other builds may run their tests).
std::uint16_t freeLocalPort() {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::AnyIPv4, 0)) return 0;
    return probe.localPort();
}

int runWithArguments(const QStringList& arguments);

// One picture run per line of the list, in this process: the program starts once for all
// the manuals' pictures. Empty lines and lines starting with # are skipped.
int runScreenshotList(const QString& path) {
    QFile list(path);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream(stderr) << "tervane: cannot read " << path << "\n";
        return 3;
    }
    const QString program = QApplication::arguments().value(0, QStringLiteral("tervane"));
    int lineNumber = 0;
    for (const QByteArray& raw : list.readAll().split('\n')) {
        ++lineNumber;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList arguments = QProcess::splitCommand(line);
        // Every line must end in a picture: a line may neither open the window for good nor
        // start another list.
        if (!arguments.contains(QStringLiteral("--screenshot")) ||
            arguments.contains(QStringLiteral("--screenshot-list"))) {
            QTextStream(stderr) << "tervane: " << path << ":" << lineNumber
                                << ": each line needs --screenshot FILE and no --screenshot-list\n";
            return 2;
        }
        // The device's answers are awaited as the window awaits them (500 ms for a Query): on
        // a machine loaded with parallel builds and tests an answer can come too late, which
        // the run reports with 1. Such a picture is taken again rather than failing the build.
        constexpr int kAttempts = 3;
        constexpr int kNoAnswer = 1;
        int result = kNoAnswer;
        for (int attempt = 0; attempt < kAttempts && result == kNoAnswer; ++attempt)
            result = runWithArguments(QStringList{program} + arguments);
        if (result != 0) {
            QTextStream(stderr) << "tervane: " << path << ":" << lineNumber << ": picture not taken\n";
            return result;
        }
    }
    return 0;
}

} // namespace

int runTervane(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("tervane");
    QApplication::setApplicationVersion("1.03");
    return runWithArguments(QApplication::arguments());
}

namespace {

int runWithArguments(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Control software for DVB-C QAM modulators behind a QV-Net controller.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot(
        "screenshot",
        "Start up, render the main window to FILE (PNG) and exit. With --simulate the run uses a free local UDP "
        "port instead of 56789.",
        "FILE");
    const QCommandLineOption screenshotList("screenshot-list",
                                            "Take one picture per line of FILE, each line holding the options of "
                                            "one --screenshot run, in a single start of the program.",
                                            "FILE");
    const QCommandLineOption reveal("reveal", "With --screenshot: click the start picture first.");
    const QCommandLineOption simulate("simulate",
                                      "Start a simulated device on 127.0.0.1 and point the controller address at it.");
    // For the start-up benchmark: print when the window was first shown and the resident
    // memory, then exit.
    QCommandLineOption startupReport("startup-report", "Print start-up figures once the window shows, then exit.");
    startupReport.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(startupReport);
    // Hidden: prepare the window as a given type and mode before the screenshot.
    QCommandLineOption typeRow("type", "Choose the type-combo row ROW as the View menu does.", "ROW");
    typeRow.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption pcr("pcr", "With --type: the PCR-corrector variant.");
    pcr.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption mode("mode", "Switch to MODE (programming or reading) at once.", "MODE");
    mode.setFlags(QCommandLineOption::HiddenFromHelp);
    // Hidden: with --screenshot, render the channel planner for a TS rate instead, or program
    // the selected memory (and verify it) before the picture.
    QCommandLineOption plannerRate("planner", "Open the Channel Planner for RATE bit/s and render it.", "RATE");
    plannerRate.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption programFirst("program", "Click Read from Device and wait for the answers.");
    programFirst.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption monitorHistory("monitor-history", "Take N repeated readings and render the Monitor History.",
                                      "N");
    monitorHistory.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(monitorHistory);
    const QCommandLineOption drift("drift", "With --simulate: temperature and RF level wander, the QAM lock drops now "
                                            "and then.");
    parser.addOption(drift);
    // Hidden: with --screenshot, sweep PREFIX in the Find Devices window and render it; with
    // --simulate, three more simulated controllers answer on 127.0.0.2 to 127.0.0.4.
    QCommandLineOption findDevices("find-devices", "Find the devices of PREFIX (.1 to .254) and render the list.",
                                   "PREFIX");
    findDevices.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(findDevices);
    // Hidden: with --screenshot, more steps before the picture (in this order): ask the
    // device who it is and read its settings; sample the input stream; compute the estimate;
    // render the TS Details window or the calibration platform instead of the main window.
    QCommandLineOption queryFirst("query", "Click Query, then Read from Device, and wait for the answers.");
    QCommandLineOption sampleReport("sample-report", "Click Get Sample and Analyze TS and wait for the report.");
    QCommandLineOption estimate("estimate", "Sample, then click Compute Estimated Symbol Rate.");
    QCommandLineOption tsDetails("ts-details", "Sample, then open TS Details and render it.");
    QCommandLineOption calibrationPlatform("calibration", "Open the calibration platform, read the device, render it.");
    for (QCommandLineOption* o : {&queryFirst, &sampleReport, &estimate, &tsDetails, &calibrationPlatform}) {
        o->setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(*o);
    }
    parser.addOption(screenshotList);
    parser.addOption(plannerRate);
    parser.addOption(programFirst);
    parser.addOption(screenshot);
    parser.addOption(reveal);
    parser.addOption(typeRow);
    parser.addOption(pcr);
    parser.addOption(mode);
    parser.addOption(simulate);
    parser.addPositionalArgument("TYPE", "With --simulate: the simulated device's type code (default 315).", "[TYPE]");
    parser.process(arguments);
    if (parser.isSet(screenshotList)) return runScreenshotList(parser.value(screenshotList));

    // Declared before the windows so the device outlives them.
    SimulationSession simulation;
    if (parser.isSet(simulate)) {
        const std::optional<std::uint16_t> type = parseTypeCode(parser.positionalArguments());
        if (!type) {
            QTextStream(stderr) << "tervane: TYPE must be one device type code (0..65535), e.g. 315\n";
            return 2;
        }
        QString error;
        if (!simulation.start(*type, error, parser.isSet(drift))) {
            QTextStream(stderr) << "tervane: cannot start the simulated device: " << error << "\n";
            return 3;
        }
    } else if (!parser.positionalArguments().isEmpty()) {
        QTextStream(stderr) << "tervane: TYPE is only taken with --simulate\n";
        return 2;
    }

    auto windows = std::make_unique<Forms>();
    TFormQ* formQ = windows->FormQ;
    if (parser.isSet(simulate)) simulation.attach(*formQ);
    formQ->show();

    if (parser.isSet(screenshot)) {
        if (parser.isSet(simulate)) {
            if (const std::uint16_t port = freeLocalPort()) {
                windows->FormRA->session().setLocalPort(port);
                formQ->state().streamPort = port; // the device streams where the window listens
            }
        }
        constexpr int kAnswersWithinMs = 3000;
        if (parser.isSet(reveal)) formQ->ClickHere_Picture();
        if (parser.isSet(typeRow)) formQ->viewTypeItemClicked(parser.value(typeRow).toInt(), parser.isSet(pcr));
        const auto clickReadOrLoad = [formQ] {
            formQ->Button10->click();
            processEventsUntil(
                [formQ] { return !formQ->Timer4->isActive() && !link::ui::verifiedProgramming(*formQ).pending(); },
                kAnswersWithinMs);
        };
        if (parser.isSet(queryFirst)) {
            formQ->Button9->click();
            processEventsUntil([formQ] { return !formQ->Timer1->isActive(); }, kAnswersWithinMs);
            // A picture of a device that never answered must not pass for one that did.
            if (!formQ->Label39->text().contains(QStringLiteral("QV-"))) {
                QTextStream(stderr) << "tervane: no answer to Query for " << parser.value(screenshot) << ": "
                                    << formQ->Label41->text() << "\n";
                windows.reset();
                return 1;
            }
            clickReadOrLoad(); // still in Reading Mode: memory 0 takes the device's settings
        }
        if (parser.value(mode) == "programming") {
            formQ->modeGroup->setDown(formQ->SpeedButton2);
            formQ->modeSwitch();
        }
        if (parser.isSet(programFirst)) clickReadOrLoad();
        // The sampling run blocks until its report is shown.
        if (parser.isSet(sampleReport) || parser.isSet(estimate) || parser.isSet(tsDetails)) formQ->Button2->click();
        if (parser.isSet(estimate)) formQ->Button3->click();
        QWidget* pictured = formQ;
        if (parser.isSet(tsDetails)) {
            if (QAction* details = formQ->findChild<QAction*>(QStringLiteral("TSDetails1"))) details->trigger();
            if (auto* window = formQ->findChild<ts::ui::TsDetailsWindow*>()) pictured = window;
        }
        if (parser.isSet(calibrationPlatform)) {
            calibration::TFormCal* platform = windows->FormCal;
            platform->confirmOpen = [] { return true; };
            formQ->Button4->click();
            processEventsUntil([formQ] { return !formQ->Timer4->isActive(); }, kAnswersWithinMs);
            pictured = platform;
        }
        if (parser.isSet(plannerRate)) {
            ts::ui::ChannelPlannerWindow* planner = ts::ui::openChannelPlanner(*formQ);
            planner->PlannerRate->setText(parser.value(plannerRate));
            planner->plan();
            pictured = planner;
        }
        if (parser.isSet(monitorHistory))
            pictured = monitor::ui::pictureMonitorHistory(*formQ, parser.value(monitorHistory).toInt());
        if (parser.isSet(findDevices)) {
            if (parser.isSet(simulate) && !addScreenshotNeighbours(simulation)) {
                windows.reset();
                return 3;
            }
            link::ui::FindDevicesWindow* finder = link::ui::openFindDevices(*formQ);
            finder->FindPrefix->setText(parser.value(findDevices));
            constexpr int kSweepWithinMs = 15000;
            if (finder->startSweep()) processEventsUntil([finder] { return !finder->sweeping(); }, kSweepWithinMs);
            // A list that nobody answered must not pass for one of devices.
            if (finder->devices().empty()) {
                QTextStream(stderr) << "tervane: no device answered for " << parser.value(screenshot) << ": "
                                    << finder->FindMessage->text() << "\n";
                windows.reset();
                return 1;
            }
            pictured = finder;
        }
        QApplication::processEvents();
        const QString file = parser.value(screenshot);
        const bool saved = pictured->grab().save(file, "PNG");
        windows.reset();
        if (!saved) {
            QTextStream(stderr) << "tervane: cannot write " << file << "\n";
            return 3;
        }
        return 0;
    }

    if (parser.isSet(startupReport)) {
        QApplication::processEvents();
        timespec shownAt{};
        clock_gettime(CLOCK_REALTIME, &shownAt);
        QTextStream(stdout) << "shown_at_ns=" << (qint64(shownAt.tv_sec) * 1000000000 + shownAt.tv_nsec)
                            << " rss_kb=" << residentKilobytes() << "\n";
        windows.reset();
        return 0;
    }

    const int result = QApplication::exec();
    windows.reset();
    return result;
}

} // namespace
} // namespace tervane::app
