// The parameter editors: show memory, the memory list, the typed editors and Store parameters.
// Every editor works on the selected memory of the current module in the working set.
#include "app/ui/WindowState.h"
#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/TFormQ.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowColours.h"
#include "common/Windows1252.h"
#include "config/ClockSynthesizer.h"
#include "config/ParameterArithmetic.h"
#include "device/DeviceCatalogue.h"
#include "settings/EditorRules.h"
#include "settings/EditorTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include <optional>

namespace tervane::app {
namespace {

using settings::Field;

constexpr std::uint32_t kRfLevelBarColour = colour::kRfLevelBar;
constexpr std::uint32_t kIfOnlyBarColour = colour::kIfOnlyBar;
constexpr std::uint32_t kMemoryPanelChannelColour = colour::kChannelMemoryPanel;
constexpr std::uint32_t kMemoryPanelUserColour = colour::kPanel;

// SettingsSet::selected clamps into 0..99, so every editor reads and writes an existing memory
// even if selectedMemory held another value.
int selectedMemory(TFormQ& f) { return f.state().store.working().selected(f.state().currentModule); }

std::int32_t field(TFormQ& f, Field which) {
    return f.state().store.working().table.value(f.state().currentModule, which, selectedMemory(f));
}

// Writes straight into the working set; the parked sets see the change only when exchangeSets or
// save parks it.
void setField(TFormQ& f, Field which, std::int32_t value) {
    f.state().store.working().table.setValue(f.state().currentModule, which, selectedMemory(f), value);
}

// CheckBox2 is read as the "Use Channel Table" box; it decides whether channel names are shown and
// whether typing an RF frequency is refused.
bool channelTableInUse(const TFormQ& f) { return f.CheckBox2->isChecked(); }

// Takes any memory, not only the selected one, because buildMemoryList makes one item per memory
// with it.
QString rfText(TFormQ& f, int memory) {
    const std::int32_t rf = f.state().store.working().table.value(f.state().currentModule, Field::RfFrequency, memory);
    // Channel names are Windows-1252, like the comments.
    return qs(common::windows1252ToUtf8(settings::rfFrequencyText(
        config::formatRfFrequency(rf), channelTableInUse(f), f.state().store.channelName(f.state().currentModule, memory))));
}

std::int32_t parse(const QString& text) { return config::ParseLeadingNumber(text.toStdString()); }

void fillItems(QComboBox* combo, const std::vector<std::string>& items) {
    // The blocker keeps clear and addItem from emitting the combo's change signals, so rebuilding
    // a list does not count as a user pick.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const std::string& item : items) combo->addItem(qs(item));
}

// Selects the item at a stored position; a position without an item selects none.
void selectItem(QComboBox* combo, std::int32_t position) {
    // Index -1 leaves the combo without an item, and Parameterek_Tarolasa then leaves that field
    // as stored.
    combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : -1);
}

void setComboText(QComboBox* combo, const QString& text) {
    if (combo->isEditable()) combo->setEditText(text);
}

QComboBox* comboOfLineEdit(TFormQ& f, QObject* control) {
    // The key filter sits on each combo's line edit, so the control reporting a key may be either
    // the combo or its line edit.
    for (QComboBox* c : {f.ComboBox1, f.ComboBox4, f.ComboBox5})
        if (c == control || (c->lineEdit() && c->lineEdit() == control)) return c;
    return nullptr;
}

void showRfLevel(TFormQ& f, std::int32_t position) {
    const settings::RfLevelShown shown = settings::showRfLevel(position, f.ComboBox10->currentIndex());
    // Set only on a change and under a blocker, so showing a level emits no valueChanged of its
    // own.
    if (f.UpDown2->value() != shown.code) {
        const QSignalBlocker block(f.UpDown2);
        f.UpDown2->setValue(shown.code);
    }
    f.Label30->setText(qs(shown.caption));
    f.Gauge1->setValue(shown.gauge);
}

// RF section by device type: an IF-output modulator has no RF converter to show.
void showRfSection(TFormQ& f) {
    const bool ifOnly = device::isIfOnly(f.state().typeRow);
    QWidget* const rfControls[] = {f.Label30, f.UpDown2, f.SpeedButton12, f.SpeedButton20, f.SpeedButton21,
                                   f.SpeedButton22, f.Label32};
    if (ifOnly) {
        f.Label31->setText("IF Settings for");
        // The box is unchecked and UseChannelTable run, as a click would be handled, before the
        // box is hidden.
        if (f.CheckBox2->isChecked()) {
            f.CheckBox2->setChecked(false);
            f.UseChannelTable();
        }
        f.CheckBox2->hide();
        for (QWidget* w : rfControls) w->hide();
        f.Gauge1->setValue(f.Gauge1->minimum());
        f.Gauge2->setValue(f.Gauge2->minimum());
        setBarColor(f.Gauge1, kIfOnlyBarColour);
        f.Label32->setText("RF Module Temperature:");
    } else {
        f.Label31->setText("RF Frequency");
        setBarColor(f.Gauge1, kRfLevelBarColour);
        for (QWidget* w : rfControls) w->show();
        // The channel-table box belongs to the Programming Mode only.
        f.CheckBox2->setVisible(f.SpeedButton2->isChecked());
    }
}

void typedRfFrequency(TFormQ& f, bool enter) {
    // While the channel table is in use its frequencies are fixed: typing only shows help and
    // nothing is stored.
    if (channelTableInUse(f)) {
        showLines(f.Memo1, settings::channelTableTypingHelp());
        return;
    }
    // Keys other than Enter only colour the field as being typed; the value is taken on Enter.
    if (!enter) {
        setColor(f.ComboBox1, settings::kFieldTypingColour);
        return;
    }
    setColor(f.ComboBox1, settings::kFieldEnteredColour);
    const config::RfFrequencyText typed = config::normalizeRfFrequencyText(f.ComboBox1->currentText().toStdString());
    setComboText(f.ComboBox1, qs(typed.displayText));
    // The normalised text is shown back and its coded frequency stored before CheckRfBand runs.
    setField(f, Field::RfFrequency, typed.rfFrequency);
    f.CheckRfBand();
}

void typedComment(TFormQ& f, bool enter) {
    if (!enter) {
        setColor(f.Edit1, settings::kFieldTypingColour);
        return;
    }
    // Converted to Windows-1252 first, the form comments are stored in, so cutComment works on the
    // stored bytes.
    const std::string text = settings::cutComment(common::utf8ToWindows1252(f.Edit1->text().toStdString()));
    f.state().store.working().comments.setComment(f.state().currentModule, selectedMemory(f), text);
    setColor(f.Edit1, settings::kFieldEnteredColour);
}

void typedSymbolRate(TFormQ& f, bool enter) {
    if (!enter) {
        setColor(f.ComboBox4, settings::kFieldTypingColour);
        return;
    }
    setColor(f.ComboBox4, settings::kFieldNormalColour);
    const std::int32_t rate = settings::clampSymbolRate(parse(f.ComboBox4->currentText())).value;
    setComboText(f.ComboBox4, qs(settings::symbolRateText(rate)));
    // The item index is read before fillItems, which clears the list and with it the current
    // index.
    const bool autoSelected = f.ComboBox4->currentIndex() == settings::kSymbolRateItemAuto;
    const std::int32_t stored = settings::typedSymbolRate(rate, autoSelected);
    setField(f, Field::SymbolRate, stored);
    // The list is rebuilt from the value just stored and the user item selected, so the drop-down
    // matches the memory.
    fillItems(f.ComboBox4, settings::symbolRateItems(stored));
    f.ComboBox4->setCurrentIndex(settings::kSymbolRateItemUser);
}

// The IF box's text: substituted when out of range, shown back and stored.
void storeIfFromBox(TFormQ& f) {
    setColor(f.ComboBox5, settings::kFieldEnteredColour);
    const std::int32_t ifKHz = settings::substituteIfFrequency(parse(f.ComboBox5->currentText())).value;
    setComboText(f.ComboBox5, qs(settings::ifFrequencyText(ifKHz)));
    setField(f, Field::IfFrequency, ifKHz);
}

// The NCO edit's text: clamped, shown back, kept in the window state and stored; returns the value.
std::int32_t storeNcoFromEdit(TFormQ& f) {
    setColor(f.Edit2, settings::kFieldNormalColour);
    const std::int32_t hz = settings::clampNcoFrequency(parse(f.Edit2->text())).value;
    f.Edit2->setText(qs(settings::hertzText(hz)));
    // ncoHz is kept beside the table so both hold the same clamped value.
    f.state().ncoHz = hz;
    setField(f, Field::NcoFrequency, hz);
    return hz;
}

void typedIfFrequency(TFormQ& f, bool enter) {
    if (!enter) {
        setColor(f.ComboBox5, settings::kFieldTypingColour);
        return;
    }
    storeIfFromBox(f);
}

void showFrequencyHelp(TFormQ& f, std::vector<std::string> lines, std::int64_t hz) {
    // The rate block for the current constellation item follows the field's own help lines.
    for (std::string& line : settings::rateBlock(hz, f.ComboBox2->currentIndex())) lines.push_back(std::move(line));
    showLines(f.Memo1, lines);
}

void typedNco(TFormQ& f, bool enter) {
    if (!enter) {
        setColor(f.Edit2, settings::kFieldTypingColour);
        return;
    }
    const std::int32_t hz = storeNcoFromEdit(f);
    showFrequencyHelp(f, settings::ncoHelp(hz), hz);
}

void typedPll(TFormQ& f, bool enter) {
    if (!enter) {
        setColor(f.Edit3, settings::kFieldTypingColour);
        return;
    }
    setColor(f.Edit3, settings::kFieldNormalColour);
    // The request is clamped with the NCO limits; the synthesizer frequency actually reachable is
    // what gets shown and stored.
    const std::int32_t requested = settings::clampNcoFrequency(parse(f.Edit3->text())).value;
    const std::optional<std::int64_t> found = config::ReachedClockSynthesizerFrequency(requested);
    if (!found) f.Label41->setText(settings::kPllErrorMessage);
    // With no reachable frequency the error is shown and kPllFallbackHz used, so the field always
    // gets a value.
    const std::int64_t reached = found.value_or(settings::kPllFallbackHz);
    f.state().pllHz = reached;
    f.Edit3->setText(qs(settings::hertzText(reached)));
    setField(f, Field::PllFrequency, static_cast<std::int32_t>(reached));
    showFrequencyHelp(f, settings::pllHelp(reached), reached);
}

} // namespace

void TFormQ::showMemory() {
    const int module = state().currentModule;
    const int memory = selectedMemory(*this);
    // One copy of the memory feeds every editor below, so all of them are filled from the same
    // read.
    const settings::SettingsMemory m = state().store.working().table.memory(module, memory);

    setColor(Edit1, settings::kFieldNormalColour);
    Edit1->setText(qs(common::windows1252ToUtf8(state().store.working().comments.comment(module, memory))));

    // The IF list is rebuilt for the stored frequency before item 1 is selected.
    fillItems(ComboBox5, settings::ifItems(m[Field::IfFrequency], false));
    ComboBox5->setCurrentIndex(1);

    selectItem(ComboBox2, m[Field::Constellation]);
    selectItem(ComboBox3, m[Field::RollOff]);
    selectItem(ComboBox6, m[Field::Spectrum]);

    const settings::SymbolRateShown rate = settings::showSymbolRate(m[Field::SymbolRate]);
    ComboBox4->setCurrentIndex(rate.item);
    setComboText(ComboBox4, qs(rate.text));

    {
        // Blocked so filling the spin box stores no RF level; the level is then shown from the
        // box's value, which its own range may have limited.
        const QSignalBlocker block(UpDown2);
        UpDown2->setValue(m[Field::RfLevel]);
    }
    showRfLevel(*this, UpDown2->value());

    selectItem(ComboBox8, m[Field::Interleaving]);
    // The FEC item sits in the low bits of the combined field, the TS flags above it.
    selectItem(ComboBox7, m[Field::FecAndTsFlags] & settings::kFecMask);

    // With all-up disallowed, one button of each pair stays down, as each flag bit needs.
    inserterGroup->setAllowAllUp(false);
    inserterGroup->setDown((m[Field::FecAndTsFlags] & settings::kInserterOnFlag) ? SpeedButton10 : SpeedButton11);
    removerGroup->setAllowAllUp(false);
    removerGroup->setDown((m[Field::FecAndTsFlags] & settings::kRemoverOffFlag) ? SpeedButton9 : SpeedButton8);

    selectItem(ComboBox9, m[Field::DeburstFifo] & settings::kDeburstMask);

    // The window state's NCO and PLL values are set with the edits, so they match what the memory
    // holds.
    state().ncoHz = m[Field::NcoFrequency];
    Edit2->setText(qs(settings::hertzText(m[Field::NcoFrequency])));
    state().pllHz = m[Field::PllFrequency];
    Edit3->setText(qs(settings::hertzText(m[Field::PllFrequency])));

    Panel11->setText(qs(settings::selectedMemoryText(memory)));
    setColor(Panel11, channelTableInUse(*this) ? kMemoryPanelChannelColour : kMemoryPanelUserColour);

    setColor(ComboBox1, settings::kFieldNormalColour);
    setComboText(ComboBox1, rfText(*this, memory));

    // Last, so the RF section can hide or show the controls just filled, according to the device
    // type.
    showRfSection(*this);
    ViewSinfoButton->setVisible(device::showsServiceInformation(state().typeRow));
    CheckRfBand();
}

void TFormQ::buildMemoryList() {
    // The shown text is saved before clear and put back after, so opening the list does not change
    // the field.
    const QString shown = ComboBox1->currentText();
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    setColor(ComboBox1, settings::kFieldNormalColour);
    // One item per memory 0..99, so an item's index is its memory number, which ComboBox1Click
    // relies on.
    for (int memory = 0; memory < settings::kMemoryCount; ++memory) ComboBox1->addItem(rfText(*this, memory));
    // The list opens at the selected memory; the field keeps what it showed until a pick.
    ComboBox1->setCurrentIndex(selectedMemory(*this));
    setComboText(ComboBox1, shown);
}

void TFormQ::ComboBox1Click(int index) {
    // Indexes outside 0..99, such as -1 for no item, are ignored.
    if (index < 0 || index >= settings::kMemoryCount) return;
    // Only the working set's selection changes; showMemory then reloads every editor from the new
    // memory.
    state().store.working().selectedMemory[static_cast<std::size_t>(state().currentModule - 1)] = index;
    setColor(ComboBox1, settings::kFieldNormalColour);
    showLines(Memo1, settings::memorySelectedHelp(index));
    showMemory();
}

void TFormQ::Parameterek_Tarolasa() {
    // Gated by parameterStoringEnabled, since this writes every editor into the selected memory at
    // once.
    if (!state().parameterStoringEnabled) return;
    // A combo without a selected item leaves its field as stored.
    const struct { QComboBox* combo; Field field; } lists[] = {
        {ComboBox2, Field::Constellation}, {ComboBox3, Field::RollOff}, {ComboBox6, Field::Spectrum},
        {ComboBox8, Field::Interleaving}, {ComboBox9, Field::DeburstFifo}};
    for (const auto& l : lists)
        if (l.combo->currentIndex() >= 0) setField(*this, l.field, l.combo->currentIndex());

    // The stored field goes in as well; pressRemoverOff asks the window to show the remover-off
    // button down.
    const settings::TsFlags flags =
        settings::composeFecAndTsFlags(ComboBox7->currentIndex(), SpeedButton10->isChecked(),
                                       SpeedButton11->isChecked(), SpeedButton9->isChecked(),
                                       field(*this, Field::FecAndTsFlags));
    if (flags.pressRemoverOff) removerGroup->setDown(SpeedButton9);
    setField(*this, Field::FecAndTsFlags, flags.flags);

    // IF and NCO go through the same steps as an Enter in their fields.
    storeIfFromBox(*this);
    storeNcoFromEdit(*this);

    // The symbol rate comes from the item, the typed number and the stored value together.
    setField(*this, Field::SymbolRate,
             settings::symbolRateForItem(ComboBox4->currentIndex(), parse(ComboBox4->currentText()),
                                         field(*this, Field::SymbolRate)));
}

void TFormQ::rfLevelStep(int position) {
    setBarColor(Gauge1, kRfLevelBarColour);
    // showRfLevel may move the spin box to the level code it shows, so the box's value, not the
    // raw position, is stored.
    showRfLevel(*this, position);
    setField(*this, Field::RfLevel, UpDown2->value());
}

bool TFormQ::editorKeyPressed(QObject* control, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (QComboBox* combo = comboOfLineEdit(*this, control)) {
        if (combo == ComboBox1) typedRfFrequency(*this, enter);
        if (combo == ComboBox4) typedSymbolRate(*this, enter);
        if (combo == ComboBox5) typedIfFrequency(*this, enter);
    } else if (control == Edit1) {
        typedComment(*this, enter);
    } else if (control == Edit2) {
        typedNco(*this, enter);
    } else if (control == Edit3) {
        typedPll(*this, enter);
    } else {
        return false;
    }
    // Enter is the editors' own; every other key still reaches the field.
    return enter;
}

void TFormQ::comboDroppedDown(QComboBox* combo) {
    // The memory list is rebuilt from the working set each time it opens, so changed frequencies
    // and names show up.
    if (combo == ComboBox1) {
        buildMemoryList();
        return;
    }
    const QString shown = combo->currentText();
    const int index = combo->currentIndex();
    // The symbol-rate and IF lists are rebuilt from the stored field so their items match the
    // memory.
    if (combo == ComboBox4) {
        setColor(ComboBox4, settings::kFieldEnteredColour);
        fillItems(ComboBox4, settings::symbolRateItems(field(*this, Field::SymbolRate)));
    } else if (combo == ComboBox5) {
        setColor(ComboBox5, settings::kFieldNormalColour);
        fillItems(ComboBox5, settings::ifItems(field(*this, Field::IfFrequency), true));
    } else {
        return;
    }
    // Rebuilding keeps the selection and the shown text.
    const QSignalBlocker block(combo);
    // A rebuilt list shorter than the old index selects nothing rather than an item that is not
    // there.
    combo->setCurrentIndex(index < combo->count() ? index : -1);
    setComboText(combo, shown);
}

} // namespace tervane::app
