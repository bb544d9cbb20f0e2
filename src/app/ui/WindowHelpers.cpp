/*
 * Small widget helpers for the window layer. setColor and setBarColor store the raw 0xBBGGRR value
 * as a dynamic property beside the palette change, and colorOf and barColorOf read it back, giving
 * -1 if it was never set. Further helpers set combo selection and text, clamp gauge values, write
 * and read plain-text memos line by line, and format a time in the system's long format.
 */
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowColours.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTime>
#include <QProgressBar>
#include <QTextBlock>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace tervane::app {

void setColor(QWidget* widget, std::uint32_t bgr) {
    QPalette palette = widget->palette();
    const QColor color = colorFromBgr(bgr);
    // Window, Base and Button are all set so labels, editors and buttons each show the colour in
    // their own role.
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Button, color);
    widget->setPalette(palette);
    // Without auto-fill, a plain widget does not paint its Window colour.
    widget->setAutoFillBackground(true);
    widget->setProperty("colorBgr", QVariant::fromValue<qint64>(bgr));
}

// An out-of-range row clears the selection; row 5 on a three-item combo gives -1.
void selectRowOrNone(QComboBox* combo, int row) { combo->setCurrentIndex(row >= 0 && row < combo->count() ? row : -1); }

void setEditTextMakingEditable(QComboBox* combo, const QString& text) {
    // The combo is switched to editable first because edit text only shows on an editable combo.
    if (!combo->isEditable()) combo->setEditable(true);
    combo->setEditText(text);
}

void setEditTextIfEditable(QComboBox* combo, const QString& text) {
    if (combo->isEditable()) combo->setEditText(text);
}

void setEditTextOrSelectItem(QComboBox* combo, const QString& text) {
    if (combo->isEditable()) combo->setEditText(text);
    else combo->setCurrentText(text);
}

void setGaugeProgress(QProgressBar* gauge, int value) {
    // The value is clamped to the gauge's range; 130 on a 0..100 gauge shows 100.
    gauge->setValue(std::clamp(value, gauge->minimum(), gauge->maximum()));
}

void setGaugeToMinimum(QProgressBar* gauge) { gauge->setValue(gauge->minimum()); }

std::int64_t colorOf(const QWidget* widget) {
    const QVariant v = widget->property("colorBgr");
    return v.isValid() ? v.toLongLong() : -1;
}

void setBarColor(QProgressBar* gauge, std::uint32_t bgr) {
    QPalette palette = gauge->palette();
    palette.setColor(QPalette::Highlight, colorFromBgr(bgr));
    gauge->setPalette(palette);
    gauge->setProperty("barColorBgr", QVariant::fromValue<qint64>(bgr));
}

std::int64_t barColorOf(const QProgressBar* gauge) {
    const QVariant v = gauge->property("barColorBgr");
    return v.isValid() ? v.toLongLong() : -1;
}

void showModulatorCount(QLabel* caption, bool quad) {
    caption->setText(quad ? QStringLiteral("Type of QAM Modulator:  Quad")
                          : QStringLiteral("Type of QAM Modulator:  Single"));
    setColor(caption, quad ? colour::kQuadCaption : colour::kPanel);
}

void memoClear(QPlainTextEdit* memo) { memo->clear(); }

void memoAdd(QPlainTextEdit* memo, const QString& line) { memo->appendPlainText(line); }

void memoAddLines(QPlainTextEdit* memo, const QStringList& lines) {
    for (const QString& line : lines) memo->appendPlainText(line);
}

QStringList memoLines(const QPlainTextEdit* memo) {
    QStringList lines;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) lines << b.text();
    // An empty document still has one empty block, so that case returns an empty list instead of
    // one blank line.
    if (lines.size() == 1 && lines.front().isEmpty() && memo->document()->isEmpty()) lines.clear();
    return lines;
}

void memoNoScrollBars(QPlainTextEdit* memo) {
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void memoAddTexts(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
    // Each line is appended as its own paragraph after conversion through qs.
    for (const std::string& line : lines) memo->appendPlainText(qs(line));
}

void showLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
    // The scroll bars are switched off before the text is replaced, as Qbe_valto does for the type
    // report.
    memoNoScrollBars(memo);
    memoClear(memo);
    memoAddTexts(memo, lines);
}

QString longTimeText(const QTime& time) {
    const QLocale locale = QLocale::system();
    QString format = locale.timeFormat(QLocale::LongFormat);
    // The zone ("t", "tt", ...) outside quoted literals, with the blanks around it.
    if (!format.contains(QLatin1Char('\'')))
        format = format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*"))).trimmed();
    return locale.toString(time, format);
}

} // namespace tervane::app
