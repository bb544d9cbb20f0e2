/*
 * Handles two main-window calibration actions: opening the calibration platform and writing the
 * generated channel table. Opening asks for confirmation, places the platform below the main
 * window and disables the main window until the platform's close path enables it again. It then
 * requests a device read. Writing the table goes to disk first and resets every memory only on
 * success.
 */
#include "calibration/ui/CalibrationController.h"

#include "app/ui/Forms.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowState.h"
#include "calibration/ChannelPlan.h"
#include "calibration/ui/TFormCal.h"
#include "device/DeviceCatalogue.h"
#include "settings/SettingsStore.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>

namespace tervane::calibration::ui {
namespace {

constexpr int kPlatformOffsetY = 108; // the platform opens this far below the main window's top

} // namespace

CalibrationController::CalibrationController(const CalibrationControls& controls, app::WindowState& state,
                                             const app::Forms& windows)
    : m_c(controls), m_state(state), m_windows(windows) {}

void CalibrationController::Calibration_gomb() {
    TFormCal* cal = m_windows.FormCal;
    // Returns with nothing changed when the platform is absent, has no question set or the
    // operator answers No.
    if (!cal || !cal->confirmOpen || !cal->confirmOpen()) return;

    cal->move(m_c.window.x(), m_c.window.y() + kPlatformOffsetY);
    cal->show();
    // Stays disabled until TFormCal::CloseCalibration_Gomb calls setEnabled(true) on the main
    // window.
    m_c.window.setEnabled(false);
    cal->Panel7->setText(QStringLiteral("  Current Directory: ") + app::qs(m_state.workingFolder));
    for (QWidget* w : {static_cast<QWidget*>(cal->Panel4), static_cast<QWidget*>(cal->ComboBox1),
                       static_cast<QWidget*>(cal->RadioGroup1)})
        w->setEnabled(m_state.factoryMode);

    // Skipped when buildControllers has not set the callback.
    if (sendReadData) sendReadData(); // the answer fills the platform through the read-back decoder

    // Panels 2 and 4 are shown only for the ComboBox10 types with RF level calibration.
    const bool rfModel = device::hasRfLevelCalibration(m_c.ComboBox10.currentIndex());
    cal->Panel2->setVisible(rfModel);
    cal->Panel4->setVisible(rfModel);
}

void CalibrationController::Button6Click() {
    const std::string path = settings::SettingsStore::channelTablePath(m_state.workingFolder);
    const PlanWriteResult written = writeChannelPlan(path, kGeneratedSectionName);
    if (!written.ok) {
        // The memories are reset only after the table is safely on disk.
        m_c.Label41.setText(QStringLiteral("QAM_ch.ini file not written ! ") + app::qs(written.error));
        return;
    }
    // Resets the set returned by store.working(); showMemory, if set, then lets the editors
    // display the defaults.
    resetAllMemories(m_state.store.working());
    if (showMemory) showMemory();
    m_c.Label41.setText(QStringLiteral("QAM_ch.ini: Channel Table1 written, all memories reset !"));
}

} // namespace tervane::calibration::ui
