// Loading the settings store into the window at start-up, and saving the window's state.
#include "app/ui/WindowPrompts.h"
#include "app/ui/WindowState.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/TFormQ.h"
#include "app/ui/WindowHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QTime>
#include <QToolButton>

namespace tervane::app {
namespace {

// Collects the current store items from TFormQ's own widgets and state. load receives the snapshot
// alongside the folder, and save writes it.
settings::StoreWindowItems windowItems(const TFormQ& f) {
    settings::StoreWindowItems items;
    items.addressOctet = f.UpDown1->value();
    items.qvNetChecked = f.CheckBox1->isChecked();
    items.useChannelTable = f.CheckBox2->isChecked();
    items.layout = settings::layoutByteForTypePosition(f.ComboBox10->currentIndex());
    items.currentModule = f.state().currentModule;
    items.deviceType = f.state().typeRow;
    return items;
}

// Quad shows the three extra QAM buttons, the four input buttons and SpeedButton17; a single
// layout hides them all.
void applyLayout(TFormQ& f, bool quad) {
    showModulatorCount(f.Panel15, quad);
    for (QToolButton* b : {f.SpeedButton5, f.SpeedButton6, f.SpeedButton7, f.SpeedButton13, f.SpeedButton14,
                           f.SpeedButton15, f.SpeedButton16, f.SpeedButton17})
        b->setVisible(quad);
}

} // namespace

// Only items flagged as present are applied, so a partial file leaves the other controls as they
// were. The status line is set whether or not a file was found.
void TFormQ::loadSettingsStore() {
    const settings::StoreLoadResult result = state().store.load(state().workingFolder, windowItems(*this));
    QString status = qs(result.status);
    if (result.found) {
        const settings::StoreItemsPresent& present = result.present;
        if (present.addressOctet) UpDown1->setValue(result.items.addressOctet);
        if (present.qvNetChecked) CheckBox1->setChecked(result.items.qvNetChecked);
        // Restored without the set exchange: that would overwrite the parked set just read.
        if (present.useChannelTable) CheckBox2->setChecked(result.items.useChannelTable);
        if (present.layout) applyLayout(*this, result.items.layout != 0);
        if (present.currentModule) {
            state().currentModule = result.items.currentModule;
            QToolButton* const buttons[] = {SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7};
            // Module numbers are 1-based, so module 2 puts SpeedButton5 down, and the value must
            // be from 1 to 4.
            moduleGroup->setDown(buttons[state().currentModule - 1]);
        }
        if (present.deviceType) {
            // 255 ("no type known") selects no list item.
            state().typeRow = result.items.deviceType;
            // typeRow keeps the stored number even when it lies past the list's end and the
            // selection is cleared.
            ComboBox10->setCurrentIndex(result.items.deviceType < ComboBox10->count() ? result.items.deviceType : -1);
        }
        // Without a save time the status stays the store's own text.
        if (result.savedLocal) {
            const common::LocalDateTime& t = *result.savedLocal;
            const QLocale locale = QLocale::system();
            status = qs(result.statusLine(
                locale.toString(QDate(t.year, t.month, t.day), QLocale::ShortFormat).toStdString(),
                longTimeText(QTime(t.hour, t.minute, t.second)).toStdString()));
        }
    }
    Label41->setText(status);
    // The QV-Net address handler runs after CheckBox1 is restored. The ports are narrowed to 16
    // bits from the store's values.
    Use_QV_Net_jelolo();
    state().controllerPort = static_cast<std::uint16_t>(state().store.controllerPort());
    state().streamPort = static_cast<std::uint16_t>(state().store.streamPort());
}

// Returns true when the store wrote the file. On failure the error goes to the status line and, if
// the prompt hook is set, to the prompt as well.
bool TFormQ::saveSettingsStore() {
    const settings::StoreSaveResult result = state().store.save(state().workingFolder, windowItems(*this));
    if (result.ok) return true;
    Label41->setText(qs(result.error));
    if (prompts().reportSaveFailure) prompts().reportSaveFailure(qs(result.error));
    return false;
}

} // namespace tervane::app
