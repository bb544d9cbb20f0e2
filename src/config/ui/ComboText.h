#pragma once
// Free text in the typed combo boxes (RF frequency, symbol rate, IF). These boxes take typed
// text in both modes, so a box that is still a plain list is made editable first.

class QComboBox;
class QProgressBar;
class QString;

namespace tervane::config {

void setComboText(QComboBox* combo, const QString& text);

// Sets a combo's row; a row outside the list leaves the combo without a selection.
void setComboRow(QComboBox* combo, int row);

// Gauge progress limited to the gauge's range, as the gauges of the window take it.
void setGaugeProgress(QProgressBar* gauge, int value);
void setGaugeToMinimum(QProgressBar* gauge);

} // namespace tervane::config
