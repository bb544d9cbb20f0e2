// Every text the program writes into the main window must fit its control with the shipped
// font: the window is walked through every type row and both modes, read-backs of every
// kind, the TS report and the estimate, and each visible label, button, group caption and
// memo line is measured with QFontMetrics.
#include "app/ui/WindowPrompts.h"
#include "app/ui/WindowState.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/WindowHelpers.h"
#include "auxiliary/ui/TAboutBox.h"
#include "calibration/ui/TFormCal.h"
#include "config/ImageLayout.h"
#include "link/ui/TFormRA.h"
#include "support/FormsFixture.h"
#include "ts/SampleAnalysis.h"
#include "ts/TsSampleBuilder.h"
#include "ts/ui/ProgramReportTable.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDate>
#include <QLocale>
#include <QTime>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>
#include <set>

namespace tervane::testsupport {
namespace {

namespace block = config::block;

// Width of a memo line with the memo's tab stops, as the text layout places it.
int memoLineWidth(const QPlainTextEdit* memo, const QString& line) {
    // Each tab moves x to the next multiple of the memo's tab stop, strictly past the current x:
    // with a stop of 80, text "ab" ending at 14 jumps to 80, and text ending exactly at 80 jumps
    // to 160.
    const QFontMetrics fm(memo->font());
    const qreal stop = memo->tabStopDistance();
    qreal x = 0;
    const QStringList parts = line.split('\t');
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0) x = (static_cast<int>(x / stop) + 1) * stop;
        x += fm.horizontalAdvance(parts[i]);
    }
    // Rounds any fraction up, so 80.2 gives 81, while an exact 80.0 stays 80.
    return static_cast<int>(x + 0.999);
}

// Builds a slash-joined path of the widget's named ancestors below its window, so a failure shows
// where the control sits; unnamed ancestors and the window itself are left out.
QString where(const QWidget* w) {
    QString path = w->objectName();
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty()) path = p->objectName() + "/" + path;
    return path;
}

// The controls of the window whose text does not fit, with the text that was cut.
QStringList cutTexts(const QWidget* window) {
    QStringList cut;
    // Only visible, named labels with text are checked, so unnamed labels are never reported.
    for (const QLabel* l : window->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(window) || l->text().isEmpty() || l->objectName().isEmpty()) continue;
        // The room is the contents rectangle less the label's margin on every side.
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const QFontMetrics fm(l->font());
        const int flags = Qt::TextExpandTabs | (l->wordWrap() ? Qt::TextWordWrap : 0);
        // A wrapping label is laid out at its own width, so only its height can overflow; a
        // single-line label gets a 10000-pixel box, so it is never broken and its full width comes
        // back.
        const QRect need = fm.boundingRect(QRect(0, 0, l->wordWrap() ? room.width() : 10000, 10000), flags, l->text());
        if (need.width() > room.width() || need.height() > room.height())
            cut << QStringLiteral("%1 (%2x%3 in %4x%5): %6")
                       .arg(where(l))
                       .arg(need.width())
                       .arg(need.height())
                       .arg(room.width())
                       .arg(room.height())
                       .arg(l->text());
    }
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(window) || b->text().isEmpty()) continue;
        const QFontMetrics fm(b->font());
        // Push and tool buttons get a fixed six-pixel allowance on top of the text advance.
        int chrome = 6; // frame and a pixel of air on both sides
        // Radio buttons and check boxes must also fit the style's indicator and the gap to the
        // label, plus two pixels.
        if (qobject_cast<const QRadioButton*>(b) || qobject_cast<const QCheckBox*>(b))
            chrome = b->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                     b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 2;
        const int need = fm.horizontalAdvance(b->text()) + chrome;
        // A button fails if either the text width plus its allowance is too wide or one line of
        // its font is taller than the button.
        if (need > b->width() || fm.height() > b->height())
            cut << QStringLiteral("%1 (%2 in %3): %4").arg(where(b)).arg(need).arg(b->width()).arg(b->text());
    }
    for (const QGroupBox* g : window->findChildren<QGroupBox*>()) {
        if (!g->isVisibleTo(window) || g->title().isEmpty()) continue;
        // A group caption gets a fixed 16 pixels beyond its advance, and only its width is
        // checked.
        const int need = QFontMetrics(g->font()).horizontalAdvance(g->title()) + 16;
        if (need > g->width())
            cut << QStringLiteral("%1 (%2 in %3): %4").arg(where(g)).arg(need).arg(g->width()).arg(g->title());
    }
    for (const QPlainTextEdit* m : window->findChildren<QPlainTextEdit*>()) {
        // Only memos with wrapping off are measured, since a wrapping memo breaks long lines
        // instead of cutting them.
        if (!m->isVisibleTo(window) || m->lineWrapMode() != QPlainTextEdit::NoWrap) continue;
        // The usable width is the viewport less the document margin on both sides.
        const int room = m->viewport()->width() - 2 * static_cast<int>(m->document()->documentMargin());
        // With wrapping off each text block is one visible line, so every block is measured with
        // the memo's tab stops.
        for (QTextBlock b = m->document()->begin(); b.isValid(); b = b.next()) {
            const int need = memoLineWidth(m, b.text());
            if (need > room) cut << QStringLiteral("%1 (%2 in %3): %4").arg(where(m)).arg(need).arg(room).arg(b.text());
        }
    }
    return cut;
}

// The sample's date and time as the sampling run formats them, at their widest.
ts::SampleDateTime widestSampleTime() {
    // Uses the system locale's short date format, so the measured text matches the locale the test
    // runs under.
    const QLocale locale = QLocale::system();
    return {locale.toString(QDate(2026, 12, 28), QLocale::ShortFormat).toStdString(),
            app::longTimeText(QTime(23, 58, 58)).toStdString()};
}

class TextFit : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // The module-missing prompt is replaced by a lambda that does nothing, so the walk below
        // shows no prompt for it.
        formQ->prompts().showModuleMissing = [](const QString&, const QPoint&) {};
        // The window is shown before any check so its controls have their laid-out sizes.
        formQ->show();
        reveal();
    }
    // Checks the main window, the calibration window and the about box under the given state
    // label.
    void check(const QString& state) {
        for (const QWidget* window : {static_cast<const QWidget*>(formQ), static_cast<const QWidget*>(windows->FormCal),
                                      static_cast<const QWidget*>(windows->AboutBox)})
            for (const QString& c : cutTexts(window))
                if (seen.insert(c).second) ADD_FAILURE() << state.toStdString() << ": " << c.toStdString();
    }
    void deliver(std::vector<std::uint8_t> answer) {
        // Storing then decoding walks the same path a real answer takes.
        windows->FormRA->replyBuffer.store(answer); // the answer and its length, as an arrival leaves them
        formQ->DecodeReadback();
    }
    // A read-back of module 1 of the given type index with the given level and TS state.
    static std::vector<std::uint8_t> readback(int typeIndex, std::uint8_t level, bool outputOn, std::uint8_t tsState,
                                              bool inserterOn) {
        // 1032 zero bytes, with the module block starting at offset 32; every field not set below
        // stays zero.
        std::vector<std::uint8_t> a(1032, 0);
        std::copy_n("QV-Net", 6, a.begin());
        std::uint8_t* b = a.data() + 32;
        // The same level goes into every level slot, so types that read it from different places
        // all show it.
        b[block::kTemperature] = 99;
        b[block::kRfLevelA] = level;
        b[block::kRfLevelB] = level;
        b[block::kType9LevelCode] = level;
        b[block::kRfOutputSwitch] = outputOn ? 1 : 0;
        b[block::kType9RfSwitch] = outputOn ? 1 : 0;
        b[block::kTsInputState] = tsState;
        b[block::kInserterOn] = inserterOn ? 1 : 0;
        // The row index is written as the device type byte, so the decoder treats the module as
        // that type.
        b[block::kCalibrationOscillator + 7] = static_cast<std::uint8_t>(typeIndex);
        b[block::kFirmwareMajor] = 12;
        b[block::kFirmwareMinor] = 34;
        const std::uint8_t rf[] = {0x03, 0x5D, 0x00, 0x1A, 0x03, 0xE8}; // 861.000 MHz
        std::copy(std::begin(rf), std::end(rf), b + 200);
        // A length byte of 5 followed by five characters.
        std::copy_n("\x05Kanal", 6, b + 128);
        return a;
    }
    void sampleReport(bool packets204) {
        ts::test::Bytes stream;
        // 3000 packets, a PAT every 50th (60 in all) and null packets otherwise; with packets204
        // each packet is taken through with204.
        for (int i = 0; i < 3000; ++i) {
            ts::test::Bytes p = i % 50 == 0 ? ts::test::patPacket(0x1234) : ts::test::nullPacket();
            ts::test::append(stream, packets204 ? ts::test::with204(p) : p);
        }
        // The analysis gets the widest date and time, so the date label is measured at its
        // longest.
        const ts::SampleAnalysis analysis =
            ts::analyzeSample(ts::test::datagrams(stream), ts::ui::programReportTable(), widestSampleTime());
        app::memoClear(formQ->Memo1);
        // The memo is refilled from empty with the title, the rule and then each report line.
        app::memoAddLines(formQ->Memo1, {ts::kReportTitle, ts::kReportRule});
        for (const std::string& line : analysis.reportLines) app::memoAdd(formQ->Memo1, app::qs(line));
        formQ->Label19->setText(app::qs(analysis.packetFormatText));
        formQ->Label20->setText(app::qs(analysis.bitRateText));
        formQ->Label18->setText(app::qs(analysis.byteRateText));
        formQ->Label22->setText(app::qs(analysis.sampleDateText));
    }

    // Cut texts already reported across all states of the test.
    std::set<QString> seen;
};

TEST_F(TextFit, EveryTextOfEveryTypeAndModeFitsItsControl) {
    struct Choice {
        int row;
        bool pcr;
    };
    std::vector<Choice> choices;
    // Rows 0 to 13 without PCR plus rows 10 and 12 with it give 16 choices, each walked in reading
    // and programming mode: 32 states.
    for (int row = 0; row < 14; ++row) choices.push_back({row, false});
    choices.push_back({10, true});
    choices.push_back({12, true});

    for (const Choice& c : choices) {
        for (bool programming : {false, true}) {
            const QString state = QStringLiteral("row %1%2 %3")
                                      .arg(c.row)
                                      .arg(c.pcr ? "P" : "")
                                      .arg(programming ? "programming" : "reading");
            formQ->viewTypeItemClicked(c.row, c.pcr);
            formQ->ComboBox10->setCurrentIndex(c.row);
            formQ->TipusDemo_OnClick();
            // The mode button is set down in its group before modeSwitch reads it.
            formQ->modeGroup->setDown(programming ? formQ->SpeedButton2 : formQ->SpeedButton1);
            formQ->modeSwitch();
            check(state);
            // A module button is clicked only while enabled, so a module the type does not offer
            // is skipped.
            for (QToolButton* module : {formQ->SpeedButton5, formQ->SpeedButton7})
                if (module->isEnabled()) {
                    module->click();
                    check(state + " module");
                }
            formQ->SpeedButton4->click();

            for (bool dbm : {false, true}) {
                (dbm ? formQ->SpeedButton22 : formQ->SpeedButton21)->click();
                // For each unit, 5 levels × 8 TS states × 2 inserter settings give 80 read-backs;
                // level 39 is the only one sent with the output off.
                for (std::uint8_t level :
                     {std::uint8_t{0}, std::uint8_t{39}, std::uint8_t{105}, std::uint8_t{0xF9}, std::uint8_t{255}})
                    for (std::uint8_t ts : std::initializer_list<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7})
                        for (bool inserter : {false, true}) {
                            deliver(readback(c.row, level, level != 39, ts, inserter));
                            check(state + QStringLiteral(" read-back level %1 TS %2").arg(level).arg(ts));
                        }
                formQ->ViewSinfoButtonClick(); // back to Memo1
            }

            // For each packet size the report is checked once, then 2 constellations × 4 rates × 2
            // inserter settings give 16 estimates.
            for (bool packets204 : {false, true}) {
                sampleReport(packets204);
                check(state + " TS report");
                for (int constellation : {0, 5})
                    for (int rate : {0, 1, 2, 3})
                        for (bool inserter : {false, true}) {
                            formQ->ComboBox2->setCurrentIndex(constellation);
                            formQ->ComboBox4->setCurrentIndex(rate);
                            formQ->inserterGroup->setDown(inserter ? formQ->SpeedButton10 : formQ->SpeedButton11);
                            formQ->ComputeSR_gomb();
                            check(state + " estimate");
                        }
            }
        }
    }
}

} // namespace
} // namespace tervane::testsupport
