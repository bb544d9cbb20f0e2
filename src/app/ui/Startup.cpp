#include "app/ui/Startup.h"

#include "app/ui/Forms.h"
#include "app/ui/TFormQ.h"
#include "app/ui/SimulationSession.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>
#include <QTextStream>
#include <optional>

namespace tervane::app {
namespace {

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
    parser.addOption(screenshot);
    parser.addOption(reveal);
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

    createForms();
    TFormQ* formQ = forms().FormQ;
    if (parser.isSet(simulate)) simulation.attach(*formQ);
    formQ->show();

    if (parser.isSet(screenshot)) {
        if (parser.isSet(reveal)) formQ->ClickHere_Picture();
        QApplication::processEvents();
        const QString file = parser.value(screenshot);
        const bool saved = formQ->grab().save(file, "PNG");
        destroyForms();
        if (!saved) {
            QTextStream(stderr) << "tervane: cannot write " << file << "\n";
            return 3;
        }
        return 0;
    }

    const int result = application.exec();
    destroyForms();
    return result;
}

} // namespace tervane::app
