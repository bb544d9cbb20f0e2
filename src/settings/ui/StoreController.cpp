/*
 * Moves the settings store's items between the window's controls and the shared WindowState. At
 * load, each item the store reports as present is written into its control or state field. At
 * save, a snapshot of the same controls is handed to the store. The status line always shows the
 * load status or the save error. After loading, useQvNet runs unconditionally, so it must be
 * wired, and the two port numbers are copied from the store.
 */
#include "settings/ui/StoreController.h"

#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowPrompts.h"
#include "app/ui/WindowState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QTime>
#include <QToolButton>

namespace tervane::settings::ui {
namespace {

using app::qs;

// This snapshot is handed to both load and save. The layout byte comes from the type selector's
// current position, not from the stored type row.
settings::StoreWindowItems windowItems(const StoreControls& c, const app::WindowState& state) {
    settings::StoreWindowItems items;
    items.addressOctet = c.UpDown1.value();
    items.qvNetChecked = c.CheckBox1.isChecked();
    items.useChannelTable = c.CheckBox2.isChecked();
    items.layout = settings::layoutByteForTypePosition(c.ComboBox10.currentIndex());
    items.currentModule = state.currentModule;
    items.deviceType = state.typeRow;
    return items;
}

} // namespace

StoreController::StoreController(const StoreControls& controls, app::WindowState& state, app::WindowPrompts& prompts)
    : m_controls(controls), m_state(state), m_prompts(prompts) {}

// A quad layout shows the QAM 2 to 4 buttons, the input buttons and the input Store button; a
// single layout hides them and leaves only SpeedButton4.
void StoreController::applyLayout(bool quad) {
    StoreControls& c = m_controls;
    app::showModulatorCount(&c.Panel15, quad);
    for (QToolButton* b : {&c.SpeedButton5, &c.SpeedButton6, &c.SpeedButton7, &c.SpeedButton13, &c.SpeedButton14,
                           &c.SpeedButton15, &c.SpeedButton16, &c.SpeedButton17})
        b->setVisible(quad);
}

void StoreController::loadSettingsStore() {
    StoreControls& c = m_controls;
    const settings::StoreLoadResult result = m_state.store.load(m_state.workingFolder, windowItems(c, m_state));
    QString status = qs(result.status);
    if (result.found) {
        const settings::StoreItemsPresent& present = result.present;
        // Items absent from the file keep whatever the controls already hold.
        if (present.addressOctet) c.UpDown1.setValue(result.items.addressOctet);
        if (present.qvNetChecked) c.CheckBox1.setChecked(result.items.qvNetChecked);
        // Restored without the set exchange: that would overwrite the parked set just read.
        if (present.useChannelTable) c.CheckBox2.setChecked(result.items.useChannelTable);
        if (present.layout) applyLayout(result.items.layout != 0);
        if (present.currentModule) {
            m_state.currentModule = result.items.currentModule;
            QToolButton* const buttons[] = {&c.SpeedButton4, &c.SpeedButton5, &c.SpeedButton6, &c.SpeedButton7};
            // currentModule is 1-based, so module 3 puts SpeedButton6 down. The index assumes a
            // module number from 1 to 4.
            c.moduleGroup.setDown(buttons[m_state.currentModule - 1]);
        }
        if (present.deviceType) {
            // 255 ("no type known") selects no list item.
            m_state.typeRow = result.items.deviceType;
            // With a list of, say, 14 rows, type 12 selects row 12. typeRow keeps the raw stored
            // number either way.
            c.ComboBox10.setCurrentIndex(result.items.deviceType < c.ComboBox10.count() ? result.items.deviceType : -1);
        }
        // A save time replaces the plain status with one carrying the system locale's short date
        // and the long time text.
        if (result.savedLocal) {
            const common::LocalDateTime& t = *result.savedLocal;
            const QLocale locale = QLocale::system();
            status =
                qs(result.statusLine(locale.toString(QDate(t.year, t.month, t.day), QLocale::ShortFormat).toStdString(),
                                     app::longTimeText(QTime(t.hour, t.minute, t.second)).toStdString()));
        }
    }
    c.Label41.setText(status);
    // This runs after CheckBox1 is restored, so the address mode follows the loaded choice. The
    // ports come from the store even when no file was found.
    useQvNet();
    m_state.controllerPort = static_cast<std::uint16_t>(m_state.store.controllerPort());
    m_state.streamPort = static_cast<std::uint16_t>(m_state.store.streamPort());
}

bool StoreController::saveSettingsStore() {
    const settings::StoreSaveResult result =
        m_state.store.save(m_state.workingFolder, windowItems(m_controls, m_state));
    if (result.ok) return true;
    m_controls.Label41.setText(qs(result.error));
    // The prompt hook is optional; the status line gets the error regardless.
    if (m_prompts.reportSaveFailure) m_prompts.reportSaveFailure(qs(result.error));
    return false;
}

} // namespace tervane::settings::ui
