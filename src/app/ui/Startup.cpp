#include "app/ui/Startup.h"

#include "app/ui/Forms.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/TFormQ.h"
#include "app/ui/SimulationSession.h"
#include "link/ui/VerifiedProgramming.h"
#include "ts/ui/ChannelPlannerWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QFile>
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

} // namespace

int runTervane(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("tervane");
    QApplication::setApplicationVersion("1.03");

    QCommandLineParser parser;
    parser.setApplicationDescription("Control software for DVB-C QAM modulators behind a QV-Net controller.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot("screenshot", "Start up, render the main window to FILE (PNG) and exit.", "FILE");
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
    parser.addOption(plannerRate);
    parser.addOption(programFirst);
    parser.addOption(screenshot);
    parser.addOption(reveal);
    parser.addOption(typeRow);
    parser.addOption(pcr);
    parser.addOption(mode);
    parser.addOption(simulate);
    parser.addPositionalArgument("TYPE", "With --simulate: the simulated device's type code (default 315).", "[TYPE]");
    parser.process(application);

    // Declared before the windows so the device outlives them.
    SimulationSession simulation;
    if (parser.isSet(simulate)) {
        const std::optional<std::uint16_t> type = parseTypeCode(parser.positionalArguments());
        if (!type) {
            QTextStream(stderr) << "tervane: TYPE must be one device type code (0..65535), e.g. 315\n";
            return 2;
        }
        QString error;
        if (!simulation.start(*type, error)) {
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
        if (parser.isSet(reveal)) formQ->ClickHere_Picture();
        if (parser.isSet(typeRow)) formQ->viewTypeItemClicked(parser.value(typeRow).toInt(), parser.isSet(pcr));
        if (parser.value(mode) == "programming") {
            formQ->modeGroup->setDown(formQ->SpeedButton2);
            formQ->modeSwitch();
        }
        if (parser.isSet(programFirst)) {
            formQ->Button10->click();
            constexpr int kAnswersWithinMs = 3000;
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < kAnswersWithinMs &&
                   (formQ->Timer4->isActive() || link::ui::verifiedProgramming(*formQ).pending())) {
                QApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(5);
            }
        }
        QWidget* pictured = formQ;
        if (parser.isSet(plannerRate)) {
            ts::ui::ChannelPlannerWindow* planner = ts::ui::openChannelPlanner(*formQ);
            planner->PlannerRate->setText(parser.value(plannerRate));
            planner->plan();
            pictured = planner;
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

    const int result = application.exec();
    windows.reset();
    return result;
}

} // namespace tervane::app
