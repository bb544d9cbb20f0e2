/*
 * Runs a simulated device, plus optional neighbours that share its port, and switches the main
 * window's controller address between that device and the operator's own. Call attach after start.
 * It records the operator's check box, prefix, octet and controller port, then points the window
 * at the device. Both save paths call restoreUserAddress before saving and call pointAtDevice
 * again on a later event-loop turn.
 */
#include "app/ui/SimulationSession.h"

#include "app/ui/WindowPrompts.h"
#include "app/ui/WindowState.h"
#include "app/ui/TFormQ.h"
#include "sim/SimulatedDevice.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

namespace tervane::app {
namespace {
constexpr int kLoopbackOctet = 1;
const QString kLoopbackPrefix = QStringLiteral("127.0.0.");
} // namespace

SimulationSession::SimulationSession() = default;
SimulationSession::~SimulationSession() = default;

sim::SimOptions SimulationSession::deviceOptions(std::uint16_t typeCode, bool drift) {
    sim::SimOptions options;
    options.port = 0; // any free port; the window's own local port stays 56789
    options.typeCode = typeCode;
    options.drift.enabled = drift;
    options.recordReceived = false;
    return options;
}

// The type code is kept even when the start fails. On failure the device is dropped, so isRunning
// is false and port returns 0.
bool SimulationSession::start(std::uint16_t typeCode, QString& error, bool drift) {
    m_typeCode = typeCode;
    m_device = std::make_unique<sim::SimulatedDevice>(deviceOptions(typeCode, drift));
    std::string reason;
    if (!m_device->start(&reason)) {
        error = QString::fromStdString(reason);
        m_device.reset();
        return false;
    }
    return true;
}

// Without a started device this returns false and leaves error untouched. Each neighbour's address
// comes from how many are already held: with two running, the next binds to 0x7F000002 + 2, which
// is 127.0.0.4. A neighbour that cannot start ends the loop, and the ones started before it stay.
bool SimulationSession::addNeighbours(const std::vector<sim::SimOptions>& neighbours, QString& error) {
    if (!m_device) return false;
    constexpr std::uint32_t kFirstNeighbour = 0x7F000002; // 127.0.0.2
    for (const sim::SimOptions& n : neighbours) {
        sim::SimOptions options = n;
        options.port = m_device->port();
        options.bindAddress = kFirstNeighbour + static_cast<std::uint32_t>(m_neighbours.size());
        options.recordReceived = false;
        auto device = std::make_unique<sim::SimulatedDevice>(options);
        std::string reason;
        if (!device->start(&reason)) {
            error = QString::fromStdString(reason);
            return false;
        }
        m_neighbours.push_back(std::move(device));
    }
    return true;
}

bool SimulationSession::isRunning() const { return m_device && m_device->isRunning(); }

std::uint16_t SimulationSession::port() const { return m_device ? m_device->port() : 0; }

// The operator's values are read before pointAtDevice overwrites the same controls. In the other
// order the remembered address would be the simulated one.
void SimulationSession::attach(TFormQ& form) {
    m_userQvNet = form.CheckBox1->isChecked();
    m_userPrefix = form.Edit5->text();
    m_userOctet = form.UpDown1->value();
    m_userControllerPort = form.state().controllerPort;
    pointAtDevice(form);

    TFormQ* f = &form;
    // Back to the device after a save that failed and left the window open.
    const auto repointLater = [this, f] { QTimer::singleShot(0, f, [this, f] { pointAtDevice(*f); }); };
    // The previous prompt is captured by value and still decides. Only a yes restores the
    // operator's address before the save goes ahead.
    form.prompts().askSaveOnClose = [this, f, repointLater, ask = form.prompts().askSaveOnClose] {
        const bool save = ask();
        if (save) {
            restoreUserAddress(*f);
            repointLater();
        }
        return save;
    };
    // The original handler is detached so that it cannot run first with the simulated address. The
    // replacement restores the address, schedules the repoint and then calls the original handler.
    QObject::disconnect(form.SaveSettingsandExit1, &QAction::triggered, &form, &TFormQ::SaveSettingsandExit1Click);
    QObject::connect(form.SaveSettingsandExit1, &QAction::triggered, &form, [this, f, repointLater] {
        restoreUserAddress(*f);
        repointLater();
        f->SaveSettingsandExit1Click();
    });
}

void SimulationSession::pointAtDevice(TFormQ& form) {
    if (!m_device) return;
    form.CheckBox1->setChecked(false);
    form.Edit5->setText(kLoopbackPrefix);
    form.UpDown1->setValue(kLoopbackOctet);
    form.Use_QV_Net_jelolo();
    form.state().controllerPort = m_device->port();
    form.Label41->setText(
        QStringLiteral("Simulated device QV-%1 in use on 127.0.0.1, port %2").arg(m_typeCode).arg(m_device->port()));
}

// Use_QV_Net_jelolo runs after the check box and address fields change, as in pointAtDevice, so
// both directions go through the same update.
void SimulationSession::restoreUserAddress(TFormQ& form) {
    form.CheckBox1->setChecked(m_userQvNet);
    form.Edit5->setText(m_userPrefix);
    form.UpDown1->setValue(m_userOctet);
    form.Use_QV_Net_jelolo();
    form.state().controllerPort = m_userControllerPort;
}

} // namespace tervane::app
