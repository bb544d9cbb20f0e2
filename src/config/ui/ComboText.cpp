/*
 * Helpers that write Qt widgets: typed text into a combo that is made editable first, a row or no
 * selection, and gauge values limited to the gauge's range.
 */
#include "config/ui/ComboText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QString>
#include <algorithm>

namespace tervane::config {

void setComboText(QComboBox* combo, const QString& text) {
    if (!combo->isEditable()) combo->setEditable(true);
    combo->setEditText(text);
}

void setComboRow(QComboBox* combo, int row) {
    // Index -1 clears the selection for any row outside 0..count-1.
    combo->setCurrentIndex(row >= 0 && row < combo->count() ? row : -1);
}

void setGaugeProgress(QProgressBar* gauge, int value) {
    gauge->setValue(std::clamp(value, gauge->minimum(), gauge->maximum()));
}

void setGaugeToMinimum(QProgressBar* gauge) { gauge->setValue(gauge->minimum()); }

} // namespace tervane::config
