#pragma once
// Small helpers shared by the windows: colours written 0xBBGGRR, combo boxes, gauges, memo
// lines, the conversion of core texts and the long time format.

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

class QWidget;
class QLabel;
class QPlainTextEdit;
class QTime;
class QProgressBar;
class QComboBox;

namespace tervane::app {

// 0xBBGGRR (blue in the high byte) to a QColor.
inline QColor colorFromBgr(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// Fills the widget's background with a 0xBBGGRR colour and remembers the value.
void setColor(QWidget* widget, std::uint32_t bgr);
// The last colour set with setColor (0xBBGGRR), or -1 when none was set.
std::int64_t colorOf(const QWidget* widget);
// Gauge bar colour, 0xBBGGRR.
void setBarColor(QProgressBar* gauge, std::uint32_t bgr);
std::int64_t barColorOf(const QProgressBar* gauge);

// Combo boxes. A row outside the list leaves the combo without a selection.
void selectRowOrNone(QComboBox* combo, int row);
// The typed boxes (RF frequency, symbol rate, IF) take free text in both modes: a box that
// is still a plain list is made editable first.
void setEditTextMakingEditable(QComboBox* combo, const QString& text);
// Free text into a box only while it is editable; a plain list is left as it is.
void setEditTextIfEditable(QComboBox* combo, const QString& text);
// Free text while editable; a plain list selects the item with that text instead.
void setEditTextOrSelectItem(QComboBox* combo, const QString& text);

// Gauge progress limited to the gauge's range, as the gauges of the window take it.
void setGaugeProgress(QProgressBar* gauge, int value);
void setGaugeToMinimum(QProgressBar* gauge);

// The single/quad caption (Panel15): its text and colour.
void showModulatorCount(QLabel* caption, bool quad);

// Memo helpers: a line is added as one paragraph.
void memoClear(QPlainTextEdit* memo);
void memoAdd(QPlainTextEdit* memo, const QString& line);
void memoAddLines(QPlainTextEdit* memo, const QStringList& lines);
QStringList memoLines(const QPlainTextEdit* memo);
void memoNoScrollBars(QPlainTextEdit* memo);
// Core texts (UTF-8) added as lines.
void memoAddTexts(QPlainTextEdit* memo, const std::vector<std::string>& lines);
// The memo shows only these core texts, without scroll bars: the editors' and modes' help.
void showLines(QPlainTextEdit* memo, const std::vector<std::string>& lines);

inline QString qs(const std::string& text) { return QString::fromStdString(text); }

// A time in the system's long time format without its time-zone part: hours, minutes and
// seconds, as the long time format of the device's home system shows them.
QString longTimeText(const QTime& time);

} // namespace tervane::app
