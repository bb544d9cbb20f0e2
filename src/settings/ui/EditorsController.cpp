/*
 * Connects the parameter editors to the working settings set held in the shared window state.
 * Every read and write goes through selectedMemory(), field() and setField(), which address the
 * selected memory of the current module. showMemory() copies one memory's fields into the
 * controls, and the typed editors, rfLevelStep and Parameterek_Tarolasa write them back. In
 * editorKeyPressed, a key other than Enter only recolours the field as being typed, while Enter
 * normalises the text, shows it back and stores it. checkRfBand must be assigned before showMemory
 * runs or Enter is pressed in the RF field, since calling an empty std::function throws
 * std::bad_function_call.
 */
#include "settings/ui/EditorsController.h"

#include "app/ui/SpeedButtonGroup.h"
#include "app/ui/WindowColours.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowState.h"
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

namespace tervane::settings::ui {
namespace {

using app::qs;
using app::setBarColor;
using app::setColor;
using app::showLines;

// Local names for the shared colours. The RF level bar switches between the first two by device
// type, and the memory caption panel switches between the last two by whether the channel table is
// in use.
constexpr std::uint32_t kRfLevelBarColour = app::colour::kRfLevelBar;
constexpr std::uint32_t kIfOnlyBarColour = app::colour::kIfOnlyBar;
constexpr std::uint32_t kMemoryPanelChannelColour = app::colour::kChannelMemoryPanel;
constexpr std::uint32_t kMemoryPanelUserColour = app::colour::kPanel;

// Takes the leading number of the text through the config parser; QString::toStdString gives
// UTF-8.
std::int32_t parse(const QString& text) { return config::ParseLeadingNumber(text.toStdString()); }

void fillItems(QComboBox& combo, const std::vector<std::string>& items) {
    // Signals stay blocked while the items are replaced, so clearing and refilling fire no
    // index-change handlers for the in-between states; the blocker restores them when it leaves
    // scope.
    const QSignalBlocker block(&combo);
    combo.clear();
    for (const std::string& item : items) combo.addItem(qs(item));
}

} // namespace

EditorsController::EditorsController(const EditorControls& controls, app::WindowState& state)
    : m_controls(controls), m_state(state) {}

// The selection is kept per module in the working set, so switching module or exchanging sets
// changes which memory every editor addresses.
int EditorsController::selectedMemory() const { return m_state.store.working().selected(m_state.currentModule); }

// field and setField look up the current module and selection at each call, so nothing is cached
// between calls.
std::int32_t EditorsController::field(Field which) const {
    return m_state.store.working().table.value(m_state.currentModule, which, selectedMemory());
}

void EditorsController::setField(Field which, std::int32_t value) {
    m_state.store.working().table.setValue(m_state.currentModule, which, selectedMemory(), value);
}

// The flag is read live from CheckBox2 and is not kept anywhere else.
bool EditorsController::channelTableInUse() const { return m_controls.CheckBox2.isChecked(); }

// Works for any memory, not only the selected one, so buildMemoryList can label every entry; the
// channel name from the store takes part when the channel table is in use.
QString EditorsController::rfText(int memory) const {
    const std::int32_t rf = m_state.store.working().table.value(m_state.currentModule, Field::RfFrequency, memory);
    // Channel names are Windows-1252, like the comments.
    return qs(common::windows1252ToUtf8(settings::rfFrequencyText(
        config::formatRfFrequency(rf), channelTableInUse(), m_state.store.channelName(m_state.currentModule, memory))));
}

void EditorsController::showRfLevel(std::int32_t position) {
    EditorControls& c = m_controls;
    const settings::RfLevelShown shown = settings::showRfLevel(position, c.ComboBox10.currentIndex());
    // The spin box is written only when its code differs, and then with signals blocked, so
    // showing a level never re-enters its change handler or stores anything.
    if (c.UpDown2.value() != shown.code) {
        const QSignalBlocker block(&c.UpDown2);
        c.UpDown2.setValue(shown.code);
    }
    c.Label30.setText(qs(shown.caption));
    c.Gauge1.setValue(shown.gauge);
}

// RF section by device type: an IF-output modulator has no RF converter to show.
void EditorsController::showRfSection() {
    EditorControls& c = m_controls;
    const bool ifOnly = device::isIfOnly(m_state.typeRow);
    QWidget* const rfControls[] = {&c.Label30,       &c.UpDown2,       &c.SpeedButton12, &c.SpeedButton20,
                                   &c.SpeedButton21, &c.SpeedButton22, &c.Label32};
    if (ifOnly) {
        c.Label31.setText("IF Settings for");
        // UseChannelTable is called after unchecking so the store exchanges its sets to match. In
        // Programming mode its showMemory reaches this method again, finds the box unchecked and
        // stops after one level.
        if (c.CheckBox2.isChecked()) {
            c.CheckBox2.setChecked(false);
            UseChannelTable();
        }
        c.CheckBox2.hide();
        for (QWidget* w : rfControls) w->hide();
        // Both bars drop to their minimum, and Gauge1 is recoloured so it does not keep the RF
        // level colour.
        c.Gauge1.setValue(c.Gauge1.minimum());
        c.Gauge2.setValue(c.Gauge2.minimum());
        setBarColor(&c.Gauge1, kIfOnlyBarColour);
        c.Label32.setText("RF Module Temperature:");
    } else {
        c.Label31.setText("RF Frequency");
        setBarColor(&c.Gauge1, kRfLevelBarColour);
        for (QWidget* w : rfControls) w->show();
        // The channel-table box belongs to the Programming Mode only.
        c.CheckBox2.setVisible(c.SpeedButton2.isChecked());
    }
}

void EditorsController::typedRfFrequency(bool enter) {
    EditorControls& c = m_controls;
    // With the channel table in use, nothing is edited: every key, Enter included, only puts the
    // typing help into Memo1.
    if (channelTableInUse()) {
        showLines(&c.Memo1, settings::channelTableTypingHelp());
        return;
    }
    if (!enter) {
        setColor(&c.ComboBox1, app::colour::kFieldTyping);
        return;
    }
    setColor(&c.ComboBox1, app::colour::kFieldEntered);
    // The typed text becomes display text plus a numeric frequency. The text is written back only
    // if the combo is editable, the number is stored, and checkRfBand then recolours by band.
    const config::RfFrequencyText typed = config::normalizeRfFrequencyText(c.ComboBox1.currentText().toStdString());
    app::setEditTextIfEditable(&c.ComboBox1, qs(typed.displayText));
    setField(Field::RfFrequency, typed.rfFrequency);
    checkRfBand();
}

void EditorsController::typedComment(bool enter) {
    EditorControls& c = m_controls;
    if (!enter) {
        setColor(&c.Edit1, app::colour::kFieldTyping);
        return;
    }
    // The text is converted to Windows-1252 before it is cut, so the length limit applies to the
    // stored bytes rather than to UTF-8 characters.
    const std::string text = settings::cutComment(common::utf8ToWindows1252(c.Edit1.text().toStdString()));
    m_state.store.working().comments.setComment(m_state.currentModule, selectedMemory(), text);
    setColor(&c.Edit1, app::colour::kFieldEntered);
}

void EditorsController::typedSymbolRate(bool enter) {
    EditorControls& c = m_controls;
    if (!enter) {
        setColor(&c.ComboBox4, app::colour::kFieldTyping);
        return;
    }
    setColor(&c.ComboBox4, app::colour::kField);
    // The number is clamped and shown back, then typedSymbolRate turns it into the stored value
    // according to whether the Auto item was selected. The list is rebuilt from that stored value,
    // and the User item is selected.
    const std::int32_t rate = settings::clampSymbolRate(parse(c.ComboBox4.currentText())).value;
    app::setEditTextIfEditable(&c.ComboBox4, qs(settings::symbolRateText(rate)));
    const bool autoSelected = c.ComboBox4.currentIndex() == settings::kSymbolRateItemAuto;
    const std::int32_t stored = settings::typedSymbolRate(rate, autoSelected);
    setField(Field::SymbolRate, stored);
    fillItems(c.ComboBox4, settings::symbolRateItems(stored));
    c.ComboBox4.setCurrentIndex(settings::kSymbolRateItemUser);
}

// The IF box's text: substituted when out of range, shown back and stored.
void EditorsController::storeIfFromBox() {
    EditorControls& c = m_controls;
    setColor(&c.ComboBox5, app::colour::kFieldEntered);
    // An out-of-range value is replaced by the substitution result before it is shown and stored.
    const std::int32_t ifKHz = settings::substituteIfFrequency(parse(c.ComboBox5.currentText())).value;
    app::setEditTextIfEditable(&c.ComboBox5, qs(settings::ifFrequencyText(ifKHz)));
    setField(Field::IfFrequency, ifKHz);
}

// The NCO edit's text: clamped, shown back, kept in the window state and stored; returns the value.
std::int32_t EditorsController::storeNcoFromEdit() {
    EditorControls& c = m_controls;
    setColor(&c.Edit2, app::colour::kField);
    const std::int32_t hz = settings::clampNcoFrequency(parse(c.Edit2.text())).value;
    c.Edit2.setText(qs(settings::hertzText(hz)));
    // ncoHz is kept in step with the stored field, as showMemory does when it loads a memory.
    m_state.ncoHz = hz;
    setField(Field::NcoFrequency, hz);
    return hz;
}

void EditorsController::typedIfFrequency(bool enter) {
    if (!enter) {
        setColor(&m_controls.ComboBox5, app::colour::kFieldTyping);
        return;
    }
    storeIfFromBox();
}

// The lines arrive by value, and the rate block for this frequency and the ComboBox2 row is
// appended, so the caller's help comes first in Memo1.
void EditorsController::showFrequencyHelp(std::vector<std::string> lines, std::int64_t hz) {
    for (std::string& line : settings::rateBlock(hz, m_controls.ComboBox2.currentIndex()))
        lines.push_back(std::move(line));
    showLines(&m_controls.Memo1, lines);
}

void EditorsController::typedNco(bool enter) {
    if (!enter) {
        setColor(&m_controls.Edit2, app::colour::kFieldTyping);
        return;
    }
    const std::int32_t hz = storeNcoFromEdit();
    showFrequencyHelp(settings::ncoHelp(hz), hz);
}

void EditorsController::typedPll(bool enter) {
    EditorControls& c = m_controls;
    if (!enter) {
        setColor(&c.Edit3, app::colour::kFieldTyping);
        return;
    }
    setColor(&c.Edit3, app::colour::kField);
    // The request is clamped with the NCO range, and the clock synthesizer then reports the
    // frequency it can reach. That reached value, not the request, is shown and stored.
    const std::int32_t requested = settings::clampNcoFrequency(parse(c.Edit3.text())).value;
    const std::optional<std::int64_t> found = config::ReachedClockSynthesizerFrequency(requested);
    // When nothing is reachable, the message goes to Label41 and the fixed fallback stands in, so
    // the field always receives a value.
    if (!found) c.Label41.setText(settings::kPllErrorMessage);
    const std::int64_t reached = found.value_or(settings::kPllFallbackHz);
    m_state.pllHz = reached;
    c.Edit3.setText(qs(settings::hertzText(reached)));
    // The 64-bit reached frequency is narrowed to the table's 32-bit field.
    setField(Field::PllFrequency, static_cast<std::int32_t>(reached));
    showFrequencyHelp(settings::pllHelp(reached), reached);
}

void EditorsController::showMemory() {
    EditorControls& c = m_controls;
    const int module = m_state.currentModule;
    const int memory = selectedMemory();
    // m is a copy of the memory taken before any control is changed.
    const settings::SettingsMemory m = m_state.store.working().table.memory(module, memory);

    setColor(&c.Edit1, app::colour::kField);
    c.Edit1.setText(qs(common::windows1252ToUtf8(m_state.store.working().comments.comment(module, memory))));

    // false asks ifItems for the list used when showing a memory; comboDroppedDown asks with true
    // when the list opens.
    fillItems(c.ComboBox5, settings::ifItems(m[Field::IfFrequency], false));
    c.ComboBox5.setCurrentIndex(1);

    // Stored values serve directly as row indexes of these lists, the same indexes
    // Parameterek_Tarolasa writes back.
    app::selectRowOrNone(&c.ComboBox2, m[Field::Constellation]);
    app::selectRowOrNone(&c.ComboBox3, m[Field::RollOff]);
    app::selectRowOrNone(&c.ComboBox6, m[Field::Spectrum]);

    const settings::SymbolRateShown rate = settings::showSymbolRate(m[Field::SymbolRate]);
    c.ComboBox4.setCurrentIndex(rate.item);
    app::setEditTextIfEditable(&c.ComboBox4, qs(rate.text));

    {
        // The level is set with signals blocked, and showRfLevel then draws caption and gauge from
        // it, so loading a memory stores no level.
        const QSignalBlocker block(&c.UpDown2);
        c.UpDown2.setValue(m[Field::RfLevel]);
    }
    showRfLevel(c.UpDown2.value());

    app::selectRowOrNone(&c.ComboBox8, m[Field::Interleaving]);
    // FEC and both TS switches share one field: the FEC row is the masked bits, and each flag
    // picks which button of its group is down.
    app::selectRowOrNone(&c.ComboBox7, m[Field::FecAndTsFlags] & settings::kFecMask);

    // Forbidding all-up makes each group exclusive again after Reading mode allowed every button
    // released.
    c.inserterGroup.setAllowAllUp(false);
    c.inserterGroup.setDown((m[Field::FecAndTsFlags] & settings::kInserterOnFlag) ? &c.SpeedButton10
                                                                                  : &c.SpeedButton11);
    c.removerGroup.setAllowAllUp(false);
    c.removerGroup.setDown((m[Field::FecAndTsFlags] & settings::kRemoverOffFlag) ? &c.SpeedButton9 : &c.SpeedButton8);

    app::selectRowOrNone(&c.ComboBox9, m[Field::DeburstFifo] & settings::kDeburstMask);

    m_state.ncoHz = m[Field::NcoFrequency];
    c.Edit2.setText(qs(settings::hertzText(m[Field::NcoFrequency])));
    m_state.pllHz = m[Field::PllFrequency];
    c.Edit3.setText(qs(settings::hertzText(m[Field::PllFrequency])));

    c.Panel11.setText(qs(settings::selectedMemoryText(memory)));
    // The caption panel's colour tells whether the memory comes from the channel table.
    setColor(&c.Panel11, channelTableInUse() ? kMemoryPanelChannelColour : kMemoryPanelUserColour);

    setColor(&c.ComboBox1, app::colour::kField);
    app::setEditTextIfEditable(&c.ComboBox1, rfText(memory));

    // showRfSection comes after the controls are filled because it may hide some of them, and on
    // an IF-only type it can re-enter showMemory through UseChannelTable.
    showRfSection();
    c.ViewSinfoButton.setVisible(device::showsServiceInformation(m_state.typeRow));
    checkRfBand();
}

void EditorsController::buildMemoryList() {
    QComboBox& list = m_controls.ComboBox1;
    // The shown text is saved first because clear() empties the edit field.
    const QString shown = list.currentText();
    const QSignalBlocker block(&list);
    list.clear();
    setColor(&list, app::colour::kField);
    // Each of the kMemoryCount entries is labelled by rfText for its own memory.
    for (int memory = 0; memory < settings::kMemoryCount; ++memory) list.addItem(rfText(memory));
    // The list opens at the selected memory; the field keeps what it showed until a pick.
    list.setCurrentIndex(selectedMemory());
    app::setEditTextIfEditable(&list, shown);
}

void EditorsController::ComboBox1Click(int index) {
    // Out-of-range indexes, including the -1 of a combo with no selection, are ignored.
    if (index < 0 || index >= settings::kMemoryCount) return;
    // The pick is written into the working set's per-module array at currentModule - 1, and
    // showMemory then loads it.
    m_state.store.working().selectedMemory[static_cast<std::size_t>(m_state.currentModule - 1)] = index;
    setColor(&m_controls.ComboBox1, app::colour::kField);
    showLines(&m_controls.Memo1, settings::memorySelectedHelp(index));
    showMemory();
}

void EditorsController::Parameterek_Tarolasa() {
    EditorControls& c = m_controls;
    // This does nothing unless storing is enabled. modeSwitch clears the flag, and only
    // Programming mode sets it again, after its showMemory.
    if (!m_state.parameterStoringEnabled) return;
    // A combo without a selected item leaves its field as stored.
    const struct {
        QComboBox* combo;
        Field field;
    } lists[] = {{&c.ComboBox2, Field::Constellation},
                 {&c.ComboBox3, Field::RollOff},
                 {&c.ComboBox6, Field::Spectrum},
                 {&c.ComboBox8, Field::Interleaving},
                 {&c.ComboBox9, Field::DeburstFifo}};
    // A row of -1 means no selection, and that field keeps its stored value.
    for (const auto& l : lists)
        if (l.combo->currentIndex() >= 0) setField(l.field, l.combo->currentIndex());

    // The FEC row and three button states are merged with the current field value. When the helper
    // asks for it, SpeedButton9 is pressed in its group.
    const settings::TsFlags flags = settings::composeFecAndTsFlags(
        c.ComboBox7.currentIndex(), c.SpeedButton10.isChecked(), c.SpeedButton11.isChecked(),
        c.SpeedButton9.isChecked(), field(Field::FecAndTsFlags));
    if (flags.pressRemoverOff) c.removerGroup.setDown(&c.SpeedButton9);
    setField(Field::FecAndTsFlags, flags.flags);

    // IF and NCO are stored from their boxes even if Enter was never pressed there, through the
    // same conversions the typed editors use.
    storeIfFromBox();
    storeNcoFromEdit();

    setField(Field::SymbolRate,
             settings::symbolRateForItem(c.ComboBox4.currentIndex(), parse(c.ComboBox4.currentText()),
                                         field(Field::SymbolRate)));
}

void EditorsController::rfLevelStep(int position) {
    // showRfLevel may correct the spin box to the shown code, so the stored level is that
    // corrected value rather than position.
    setBarColor(&m_controls.Gauge1, kRfLevelBarColour);
    showRfLevel(position);
    setField(Field::RfLevel, m_controls.UpDown2.value());
}

void EditorsController::UseChannelTable() {
    m_state.store.exchangeSets(m_controls.CheckBox2.isChecked());
    // The memory is redrawn only when SpeedButton2 is checked.
    if (m_controls.SpeedButton2.isChecked()) showMemory();
}

bool EditorsController::editorKeyPressed(QObject* control, int key) {
    EditorControls& c = m_controls;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // An editable combo receives keys in its line edit, so both the combo and its line edit count
    // as typing into it.
    const auto typedInto = [control](QComboBox& combo) {
        return control == &combo || (combo.lineEdit() && combo.lineEdit() == control);
    };
    if (typedInto(c.ComboBox1)) {
        typedRfFrequency(enter);
    } else if (typedInto(c.ComboBox4)) {
        typedSymbolRate(enter);
    } else if (typedInto(c.ComboBox5)) {
        typedIfFrequency(enter);
    } else if (control == &c.Edit1) {
        typedComment(enter);
    } else if (control == &c.Edit2) {
        typedNco(enter);
    } else if (control == &c.Edit3) {
        typedPll(enter);
    } else {
        return false;
    }
    // Enter is the editors' own; every other key still reaches the field.
    return enter;
}

void EditorsController::comboDroppedDown(QComboBox* combo) {
    EditorControls& c = m_controls;
    if (combo == &c.ComboBox1) {
        buildMemoryList();
        return;
    }
    // Text and index are taken before fillItems clears the list.
    const QString shown = combo->currentText();
    const int index = combo->currentIndex();
    if (combo == &c.ComboBox4) {
        setColor(&c.ComboBox4, app::colour::kFieldEntered);
        fillItems(c.ComboBox4, settings::symbolRateItems(field(Field::SymbolRate)));
    } else if (combo == &c.ComboBox5) {
        setColor(&c.ComboBox5, app::colour::kField);
        fillItems(c.ComboBox5, settings::ifItems(field(Field::IfFrequency), true));
    } else {
        return;
    }
    // Rebuilding keeps the selection and the shown text.
    const QSignalBlocker block(combo);
    // After the refill, an index past the new end becomes -1. For example, index 5 in a 4-item
    // list leaves no selection.
    combo->setCurrentIndex(index < combo->count() ? index : -1);
    app::setEditTextIfEditable(combo, shown);
}

} // namespace tervane::settings::ui
