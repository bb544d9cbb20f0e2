// Handlers of the main window for this subsystem.
#include "app/ui/Controllers.h"
#include "app/ui/TFormQ.h"

#include "app/ui/Forms.h"
#include "app/ui/WindowState.h"
#include "app/ui/WindowHelpers.h"
#include "calibration/ChannelPlan.h"
#include "calibration/ui/TFormCal.h"
#include "device/DeviceCatalogue.h"
#include "settings/SettingsStore.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>

namespace tervane::app {
namespace {

constexpr int kPlatformOffsetY = 108;
// Device types whose platform shows the RF level and voltage panels: the RF models.

} // namespace

void TFormQ::Calibration_gomb() {
    calibration::TFormCal* cal = windows().FormCal;
    if (!cal || !cal->confirmOpen || !cal->confirmOpen()) return;

    cal->move(x(), y() + kPlatformOffsetY);
    cal->show();
    setEnabled(false);
    cal->Panel7->setText(QStringLiteral("  Current Directory: ") + qs(state().workingFolder));
    for (QWidget* w : {static_cast<QWidget*>(cal->Panel4), static_cast<QWidget*>(cal->ComboBox1),
                       static_cast<QWidget*>(cal->RadioGroup1)})
        w->setEnabled(state().factoryMode);

    m_controllers->link->sendReadData(); // the answer fills the platform through the read-back decoder

    const bool rfModel = device::hasRfLevelCalibration(ComboBox10->currentIndex());
    cal->Panel2->setVisible(rfModel);
    cal->Panel4->setVisible(rfModel);
}

void TFormQ::Button6Click() {
    const std::string path = settings::SettingsStore::channelTablePath(state().workingFolder);
    const calibration::PlanWriteResult written =
        calibration::writeChannelPlan(path, calibration::kGeneratedSectionName);
    if (!written.ok) {
        // The memories are reset only after the table is safely on disk.
        Label41->setText(QStringLiteral("QAM_ch.ini file not written ! ") + qs(written.error));
        return;
    }
    calibration::resetAllMemories(state().store.working());
    showMemory();
    Label41->setText(QStringLiteral("QAM_ch.ini: Channel Table1 written, all memories reset !"));
}

} // namespace tervane::app
