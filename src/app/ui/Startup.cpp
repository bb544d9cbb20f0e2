#include "app/ui/Startup.h"

#include "app/ui/Forms.h"
#include "app/ui/ProgramState.h"
#include "app/ui/TFormQ.h"
#include "sim/SimulatedDevice.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <QTextStream>
#include <QTimer>
#include <memory>
#include <optional>

namespace tervane::app {
namespace {

constexpr std::uint16_t kDefaultSimulatedType = 315;
constexpr int kLoopbackOctet = 1;
const QString kLoopbackPrefix = QStringLiteral("127.0.0.");

// A simulated device on 127.0.0.1 for the whole run, with the window pointed at it. The
// operator's own controller address is put back before every save, so a simulated session
// never overwrites the address kept in the settings store.
class SimulationSession {
public:
    bool start(std::uint16_t typeCode, QString& error) {
        sim::SimOptions options;
        options.port = 0; // any free port; the window's own local port stays 56789
        options.typeCode = typeCode;
        m_typeCode = typeCode;
        m_device = std::make_unique<sim::SimulatedDevice>(options);
        std::string reason;
        if (!m_device->start(&reason)) {
            error = QString::fromStdString(reason);
            m_device.reset();
            return false;
        }
        return true;
    }

    void attach(TFormQ& form) {
        m_userQvNet = form.CheckBox1->isChecked();
        m_userPrefix = form.Edit5->text();
        m_userOctet = form.UpDown1->value();
        m_userControllerPort = form.state().controllerPort;
        pointAtDevice(form);

        TFormQ* f = &form;
        form.askSaveOnClose = [this, f, ask = form.askSaveOnClose] {
            const bool save = ask();
            if (save) {
                restoreUserAddress(*f);
                QTimer::singleShot(0, f, [this, f] { pointAtDevice(*f); }); // when the save failed and the window stays
            }
            return save;
        };
        QObject::disconnect(form.SaveSettingsandExit1, &QAction::triggered, &form, &TFormQ::SaveSettingsandExit1Click);
        QObject::connect(form.SaveSettingsandExit1, &QAction::triggered, &form, [this, f] {
            restoreUserAddress(*f);
            QTimer::singleShot(0, f, [this, f] { pointAtDevice(*f); });
            f->SaveSettingsandExit1Click();
        });
    }

    void pointAtDevice(TFormQ& form) {
        form.CheckBox1->setChecked(false);
        form.Edit5->setText(kLoopbackPrefix);
        form.UpDown1->setValue(kLoopbackOctet);
        form.Use_QV_Net_jelolo();
        form.state().controllerPort = m_device->port();
        form.Label41->setText(QStringLiteral("Simulated device QV-%1 in use on 127.0.0.1, port %2")
                                  .arg(m_typeCode)
                                  .arg(m_device->port()));
    }

    void restoreUserAddress(TFormQ& form) {
        form.CheckBox1->setChecked(m_userQvNet);
        form.Edit5->setText(m_userPrefix);
        form.UpDown1->setValue(m_userOctet);
        form.Use_QV_Net_jelolo();
        form.state().controllerPort = m_userControllerPort;
    }

private:
    std::unique_ptr<sim::SimulatedDevice> m_device;
    std::uint16_t m_typeCode = kDefaultSimulatedType;
    bool m_userQvNet = true;
    QString m_userPrefix;
    int m_userOctet = 0;
    std::uint16_t m_userControllerPort = 0;
};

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
