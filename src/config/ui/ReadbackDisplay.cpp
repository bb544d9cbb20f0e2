// The device's read-back applied to the main window and the calibration platform, in the
// order the operator sees it happen: the type first (which re-lays the window), then the
// status, the settings of memory 0 and the service information.
#include "app/ui/Controllers.h"
#include "app/ui/TFormQ.h"

#include "app/ui/Forms.h"
#include "app/ui/WindowPrompts.h"
#include "app/ui/WindowState.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowColours.h"
#include "calibration/ui/TFormCal.h"
#include "common/OleDateTime.h"
#include "config/ConfigurationImage.h"
#include "config/Readback.h"
#include "config/ui/ComboText.h"
#include "link/ui/TFormRA.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTime>
#include <QToolButton>
#include <algorithm>
#include <span>

namespace tervane::app {
namespace {

// Where the "module not found" message stands, relative to the main window.
const QPoint kModuleMissingOffset(247, 475);

void showModuleMissingDialog(QWidget* parent, const QString& text, const QPoint& at) {
    QMessageBox box(QMessageBox::Warning, parent->windowTitle(), text, QMessageBox::Yes, parent);
    box.move(at);
    box.exec();
}

// The date of the last saving in the system's short date and long time formats.
QString lastSavingText(double oleDays) {
    const common::LocalDateTime t = common::fromOleDateTime(oleDays);
    const QLocale locale = QLocale::system();
    return locale.toString(QDate(t.year, t.month, t.day), QLocale::ShortFormat) + QStringLiteral("      ") +
           longTimeText(QTime(t.hour, t.minute, t.second));
}

QStringList toLines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& line : lines) out << qs(line);
    return out;
}

// The answer as it stands in the reply buffer: the reply's length, never beyond the buffer.
std::span<const std::uint8_t> currentAnswer(const TFormQ& form) {
    const link::TFormRA* ra = form.windows().FormRA;
    if (!ra) return {};
    const std::span<const std::uint8_t> bytes = ra->replyBuffer.bytes();
    const std::int64_t length = ra->session().answerLength(link::ui::Server::Control);
    const std::size_t n = length <= 0 ? 0 : std::min(static_cast<std::size_t>(length), bytes.size());
    return bytes.first(n);
}

} // namespace

void TFormQ::DecodeReadback() {
    settings::SettingsSet& working = state().store.working();
    calibration::TFormCal* cal = windows().FormCal;
    const std::span<const std::uint8_t> answer = currentAnswer(*this);

    config::ReadbackInputs in;
    in.answer = answer;
    in.module = state().currentModule;
    in.working = &working;
    in.dbmUnit = SpeedButton22->isChecked();
    in.symbolRateBoxTag = state().measuredSymbolRate;
    const config::ReadbackResult r = config::DecodeReadback(in);

    // Step 1: the list's head, the captions, the image copy, no calibration pending.
    memoClear(Memo2);
    memoAdd(Memo2, qs(r.memo2Lines.at(0)));
    memoAdd(Memo2, qs(r.memo2Lines.at(1)));
    Panel11->setText(QStringLiteral("Memory 0: Readback Data"));
    Label41->setText(qs(r.label41Text));
    state().lastReadback.fill(0);
    if (answer.size() > config::kReadbackHeaderSize)
        std::copy_n(answer.begin() + config::kReadbackHeaderSize,
                    std::min(answer.size() - config::kReadbackHeaderSize, state().lastReadback.size()), state().lastReadback.begin());
    if (cal) cal->setPending(0);

    if (r.moduleMissing) {                                                  // step 2
        // Repeated reading would open another copy of the message every period behind it.
        m_controllers->link->stopRepeatedReading();
        const QPoint at = pos() + kModuleMissingOffset;
        if (prompts().showModuleMissing) prompts().showModuleMissing(qs(r.moduleMissingMessage), at);
        else showModuleMissingDialog(this, qs(r.moduleMissingMessage), at);
        return; // the only answer is Yes, and any other way out stops as well
    }

    state().pcrVariant = r.pcrVariant;                                              // step 3
    config::setComboRow(ComboBox10, r.typeIndex);
    state().typeRow = r.typeIndex;
    if (cal) config::setComboRow(cal->ComboBox1, r.calibration.comboBox1Index);
    selectTypeRow(r.typeIndex);
    // The adaptation may leave rows without a View item unselected; the device's type stands.
    config::setComboRow(ComboBox10, r.typeIndex);
    state().typeRow = r.typeIndex;
    // The module selector may have brought back the module remembered for quad types; the
    // display and the editors belong to the decoded module, so it is made current first.
    QToolButton* moduleButtons[] = {SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7};
    state().currentModule = r.module;
    moduleGroup->setDown(moduleButtons[r.module - 1]);
    showMemory();
    r.applyTo(working);

    Label45->setText(qs(r.label45Text));                                    // step 4

    showModulatorCount(Panel15, r.quad);                                    // step 5
    for (QToolButton* b : moduleButtons) b->setEnabled(r.moduleButtonsEnabled);

    Label32->setText(qs(r.label32Text));                                    // step 6
    config::setGaugeProgress(Gauge2, r.gauge2Progress);

    if (r.upDown2Position) {                                                // steps 7 to 9
        // Set as the program does, not as a click: the level step would store the position.
        const QSignalBlocker block(UpDown2);
        UpDown2->setValue(*r.upDown2Position);
    }
    Label30->setText(qs(r.label30Text));
    setBarColor(Gauge1, r.gauge1Colour);
    if (r.gauge1AtMinimum) config::setGaugeToMinimum(Gauge1);
    else config::setGaugeProgress(Gauge1, r.gauge1Progress);
    rfOutputGroup->setDown(r.rfOutputOn ? SpeedButton12 : SpeedButton20);

    config::setComboRow(ComboBox2, r.comboBox2Index);                       // step 10
    config::setComboRow(ComboBox3, r.comboBox3Index);
    config::setComboRow(ComboBox7, r.comboBox7Index);
    config::setComboRow(ComboBox8, r.comboBox8Index);
    config::setComboRow(ComboBox6, r.comboBox6Index);
    config::setComboRow(ComboBox9, r.comboBox9Index);
    Label33->setText(qs(r.qamLockText));
    setColor(Label33, r.qamLockColour);

    config::setComboText(ComboBox4, qs(r.comboBox4Text));                   // step 11
    state().measuredSymbolRate = r.comboBox4Tag;

    inserterGroup->setDown(r.inserterOn ? SpeedButton10 : SpeedButton11);   // step 12
    removerGroup->setDown(r.removerOff ? SpeedButton9 : SpeedButton8);
    pcrGroup->setDown(r.pcrCorrectorOn ? SpeedButton24 : SpeedButton23);
    SwitchedOn1->setChecked(r.pcrCorrectorOn);
    SwitchedOff1->setChecked(!r.pcrCorrectorOn);
    if (r.tsInputLabelText) Label26->setText(qs(*r.tsInputLabelText));
    if (r.inserterLabelText) Label27->setText(qs(*r.inserterLabelText));
    if (r.tsInputLabelText) {
        // Only an error is marked; a known state takes the colour of the panel behind it.
        const std::int64_t panel = colorOf(Panel1);
        const std::uint32_t colour =
            r.tsLabelsColour ? *r.tsLabelsColour : static_cast<std::uint32_t>(panel < 0 ? colour::kField : panel);
        setColor(Label26, colour);
        setColor(Label27, colour);
    }

    config::setComboText(ComboBox5, qs(r.comboBox5Text));                   // steps 13 to 15
    config::setComboText(ComboBox1, qs(r.comboBox1Text));
    CheckRfBand();

    if (r.edit2Tag) {                                                       // NCO or PLL
        state().ncoHz = *r.edit2Tag;
        Edit2->setText(qs(*r.edit2Text));
    }
    if (r.edit3Tag) {
        state().pllHz = *r.edit3Tag;
        Edit3->setText(qs(*r.edit3Text));
    }

    if (cal) {                                                              // calibration echo
        cal->ScrollBar1->setValue(r.calibration.scrollBar1Position);
        state().rfLevelCalibration = r.calibration.button2Tag;
        cal->ScrollBar3->setValue(r.calibration.scrollBar3Position);
        cal->setOptionIndex(r.calibration.radioGroup1Index);
    }

    QStringList service = toLines(r.memo2Lines);                            // step 16
    service.removeFirst();
    service.removeFirst();
    if (!service.isEmpty()) service.last() = lastSavingText(r.lastSavingTime);
    memoAddLines(Memo2, service);
    Panel11->setText(qs(r.panel11Text));
    if (cal) cal->setPending(0);
}

} // namespace tervane::app
