#include "config/ui/ReadbackController.h"

#include "app/ui/Forms.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/TypeAdaptationController.h"
#include "app/ui/WindowColours.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowPrompts.h"
#include "app/ui/WindowState.h"
#include "calibration/ui/TFormCal.h"
#include "common/OleDateTime.h"
#include "config/Readback.h"
#include "config/ui/ImageController.h"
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
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTime>
#include <QToolButton>
#include <algorithm>
#include <span>

namespace tervane::config::ui {

using app::qs;
using app::selectRowOrNone;
using app::setColor;
using app::setEditTextMakingEditable;
namespace colour = app::colour;

namespace {

// Where the "module not found" message stands, relative to the main window.
const QPoint kModuleMissingOffset(247, 475);

void showModuleMissingDialog(QWidget& window, const QString& text, const QPoint& at) {
    QMessageBox box(QMessageBox::Warning, window.windowTitle(), text, QMessageBox::Yes, &window);
    box.move(at);
    box.exec();
}

// The date of the last saving in the system's short date and long time formats.
QString lastSavingText(double oleDays) {
    const common::LocalDateTime t = common::fromOleDateTime(oleDays);
    const QLocale locale = QLocale::system();
    return locale.toString(QDate(t.year, t.month, t.day), QLocale::ShortFormat) + QStringLiteral("      ") +
           app::longTimeText(QTime(t.hour, t.minute, t.second));
}

QStringList toLines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& line : lines) out << qs(line);
    return out;
}

// The answer as it stands in the reply buffer: the reply's length, never beyond the buffer.
std::span<const std::uint8_t> currentAnswer(const app::Forms& windows) {
    const link::TFormRA* ra = windows.FormRA;
    if (!ra) return {};
    const std::span<const std::uint8_t> bytes = ra->replyBuffer.bytes();
    const std::int64_t length = ra->session().answerLength(link::ui::Server::Control);
    const std::size_t n = length <= 0 ? 0 : std::min(static_cast<std::size_t>(length), bytes.size());
    return bytes.first(n);
}

} // namespace

ReadbackController::ReadbackController(const ReadbackControls& controls, app::WindowState& state,
                                       const app::Forms& windows, app::WindowPrompts& prompts,
                                       app::ui::TypeAdaptationController& types, ImageController& image)
    : m_c(controls), m_state(state), m_windows(windows), m_prompts(prompts), m_types(types), m_image(image) {}

void ReadbackController::DecodeReadback() {
    settings::SettingsSet& working = m_state.store.working();
    calibration::TFormCal* cal = m_windows.FormCal;
    const std::span<const std::uint8_t> answer = currentAnswer(m_windows);

    ReadbackInputs in;
    in.answer = answer;
    in.module = m_state.currentModule;
    in.working = &working;
    in.dbmUnit = m_c.SpeedButton22.isChecked();
    in.measuredSymbolRate = m_state.measuredSymbolRate;
    const ReadbackResult r = config::DecodeReadback(in);

    // Step 1: the list's head, the captions, the image copy, no calibration pending.
    app::memoClear(&m_c.Memo2);
    app::memoAdd(&m_c.Memo2, qs(r.serviceLines.at(0)));
    app::memoAdd(&m_c.Memo2, qs(r.serviceLines.at(1)));
    m_c.Panel11.setText(QStringLiteral("Memory 0: Readback Data"));
    m_c.Label41.setText(qs(r.statusText));
    m_state.lastReadback.fill(0);
    if (answer.size() > kReadbackHeaderSize)
        std::copy_n(answer.begin() + kReadbackHeaderSize,
                    std::min(answer.size() - kReadbackHeaderSize, m_state.lastReadback.size()),
                    m_state.lastReadback.begin());
    if (cal) cal->setPending(0);

    if (r.moduleMissing) { // step 2
        // Repeated reading would open another copy of the message every period behind it.
        if (stopRepeatedReading) stopRepeatedReading();
        const QPoint at = m_c.window.pos() + kModuleMissingOffset;
        if (m_prompts.showModuleMissing) m_prompts.showModuleMissing(qs(r.moduleMissingMessage), at);
        else showModuleMissingDialog(m_c.window, qs(r.moduleMissingMessage), at);
        return; // the only answer is Yes, and any other way out stops as well
    }

    m_state.pcrVariant = r.pcrVariant; // step 3
    selectRowOrNone(&m_c.ComboBox10, r.typeIndex);
    m_state.typeRow = r.typeIndex;
    if (cal) selectRowOrNone(cal->ComboBox1, r.calibration.deviceType);
    m_types.selectTypeRow(r.typeIndex);
    // The adaptation may leave rows without a View item unselected; the device's type stands.
    selectRowOrNone(&m_c.ComboBox10, r.typeIndex);
    m_state.typeRow = r.typeIndex;
    // The module selector may have brought back the module remembered for quad types; the
    // display and the editors belong to the decoded module, so it is made current first.
    QToolButton* moduleButtons[] = {&m_c.SpeedButton4, &m_c.SpeedButton5, &m_c.SpeedButton6, &m_c.SpeedButton7};
    m_state.currentModule = r.module;
    m_c.moduleGroup.setDown(moduleButtons[r.module - 1]);
    if (showMemory) showMemory();
    r.applyTo(working);

    m_c.Label45.setText(qs(r.bandText)); // step 4

    app::showModulatorCount(&m_c.Panel15, r.quad); // step 5
    for (QToolButton* b : moduleButtons) b->setEnabled(r.moduleButtonsEnabled);

    m_c.Label32.setText(qs(r.temperatureText)); // step 6
    app::setGaugeProgress(&m_c.Gauge2, r.temperatureBar);

    if (r.rfLevelPosition) { // steps 7 to 9
        // Set as the program does, not as a click: the level step would store the position.
        const QSignalBlocker block(&m_c.UpDown2);
        m_c.UpDown2.setValue(*r.rfLevelPosition);
    }
    m_c.Label30.setText(qs(r.rfLevelText));
    app::setBarColor(&m_c.Gauge1, colour::rfLevelBarColour(r.rfLevelBar));
    if (r.rfLevelBarAtMinimum) app::setGaugeToMinimum(&m_c.Gauge1);
    else app::setGaugeProgress(&m_c.Gauge1, r.rfLevelBarValue);
    m_c.rfOutputGroup.setDown(r.rfOutputOn ? &m_c.SpeedButton12 : &m_c.SpeedButton20);

    selectRowOrNone(&m_c.ComboBox2, r.constellationRow); // step 10
    selectRowOrNone(&m_c.ComboBox3, r.rollOffRow);
    selectRowOrNone(&m_c.ComboBox7, r.fecRow);
    selectRowOrNone(&m_c.ComboBox8, r.interleavingRow);
    selectRowOrNone(&m_c.ComboBox6, r.spectrumRow);
    selectRowOrNone(&m_c.ComboBox9, r.deburstFifoRow);
    m_c.Label33.setText(qs(r.qamLockText));
    setColor(&m_c.Label33, r.qamLocked ? colour::kQamLocked : colour::kQamUnlocked);

    setEditTextMakingEditable(&m_c.ComboBox4, qs(r.symbolRateText)); // step 11
    m_state.measuredSymbolRate = r.measuredSymbolRate;

    m_c.inserterGroup.setDown(r.inserterOn ? &m_c.SpeedButton10 : &m_c.SpeedButton11); // step 12
    m_c.removerGroup.setDown(r.removerOff ? &m_c.SpeedButton9 : &m_c.SpeedButton8);
    m_c.pcrGroup.setDown(r.pcrCorrectorOn ? &m_c.SpeedButton24 : &m_c.SpeedButton23);
    m_c.SwitchedOn1.setChecked(r.pcrCorrectorOn);
    m_c.SwitchedOff1.setChecked(!r.pcrCorrectorOn);
    if (r.tsInputLabelText) m_c.Label26.setText(qs(*r.tsInputLabelText));
    if (r.inserterLabelText) m_c.Label27.setText(qs(*r.inserterLabelText));
    if (r.tsInputLabelText) {
        // Only an error is marked; a known state takes the colour of the panel behind it.
        const std::int64_t panel = app::colorOf(&m_c.Panel1);
        const std::uint32_t colour =
            r.tsInputError ? colour::kTsInputError : static_cast<std::uint32_t>(panel < 0 ? colour::kField : panel);
        setColor(&m_c.Label26, colour);
        setColor(&m_c.Label27, colour);
    }

    setEditTextMakingEditable(&m_c.ComboBox5, qs(r.ifFrequencyText)); // steps 13 to 15
    setEditTextMakingEditable(&m_c.ComboBox1, qs(r.rfFrequencyText));
    m_image.CheckRfBand();

    if (r.ncoFrequency) { // NCO or PLL
        m_state.ncoHz = *r.ncoFrequency;
        m_c.Edit2.setText(qs(*r.ncoText));
    }
    if (r.pllFrequency) {
        m_state.pllHz = *r.pllFrequency;
        m_c.Edit3.setText(qs(*r.pllText));
    }

    if (cal) { // calibration echo
        cal->ScrollBar1->setValue(r.calibration.referenceOscillatorPpm);
        m_state.rfLevelCalibration = r.calibration.rfLevelCalibration;
        cal->ScrollBar3->setValue(r.calibration.voltageReference);
        cal->setOptionIndex(r.calibration.outputOption);
    }

    QStringList service = toLines(r.serviceLines); // step 16
    service.removeFirst();
    service.removeFirst();
    if (!service.isEmpty()) service.last() = lastSavingText(r.lastSavingTime);
    app::memoAddLines(&m_c.Memo2, service);
    m_c.Panel11.setText(qs(r.memoryCaption));
    if (cal) cal->setPending(0);
}

} // namespace tervane::config::ui
