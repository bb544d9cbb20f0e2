#pragma once
// The parameter editors of the Modulator and RF converter panels: the selected memory shown,
// the memory list, the typed editors, Store parameters and the channel-table set exchange.
// Every editor works on the selected memory of the current module in the working set.

#include "settings/SettingsSet.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace tervane::app {
class SpeedButtonGroup;
struct WindowState;
} // namespace tervane::app

namespace tervane::settings::ui {

struct EditorControls {
    QComboBox& ComboBox1;                 // RF frequency / memory list
    QComboBox& ComboBox2;                 // constellation
    QComboBox& ComboBox3;                 // roll-off
    QComboBox& ComboBox4;                 // symbol rate
    QComboBox& ComboBox5;                 // IF
    QComboBox& ComboBox6;                 // spectrum
    QComboBox& ComboBox7;                 // FEC
    QComboBox& ComboBox8;                 // interleaving
    QComboBox& ComboBox9;                 // deburst FIFO
    const QComboBox& ComboBox10;          // type selector (read: the RF level caption depends on it)
    QLineEdit& Edit1;                     // comment
    QLineEdit& Edit2;                     // NCO
    QLineEdit& Edit3;                     // PLL
    QSpinBox& UpDown2;                    // RF level code
    QLabel& Label30;                      // RF level caption
    QLabel& Label31;                      // RF frequency caption ("IF Settings for" on IF-only types)
    QLabel& Label32;                      // temperature (hidden on IF-only types)
    QLabel& Label41;                      // status line: the PLL's "not reachable" message
    QLabel& Panel11;                      // selected memory caption
    QProgressBar& Gauge1;                 // RF level
    QProgressBar& Gauge2;                 // temperature (emptied on IF-only types)
    QCheckBox& CheckBox2;                 // "Use Channel Table" (unchecked and hidden on IF-only types)
    const QToolButton& SpeedButton2;      // "Programming" (read: the channel-table box belongs to it)
    QToolButton& SpeedButton8;            // remover "Switched On"
    QToolButton& SpeedButton9;            // remover "Switched Off"
    QToolButton& SpeedButton10;           // inserter "Switched On"
    QToolButton& SpeedButton11;           // inserter "Switched Off"
    QToolButton& SpeedButton12;           // RF "On" (hidden on IF-only types)
    QToolButton& SpeedButton20;           // RF "Off" (hidden on IF-only types)
    QToolButton& SpeedButton21;           // "dBuV" (hidden on IF-only types)
    QToolButton& SpeedButton22;           // "dBm" (hidden on IF-only types)
    app::SpeedButtonGroup& inserterGroup; // SpeedButton10/11
    app::SpeedButtonGroup& removerGroup;  // SpeedButton8/9
    QPushButton& ViewSinfoButton;         // shown for the types with service information
    QPlainTextEdit& Memo1;                // help lines
};

class EditorsController {
public:
    EditorsController(const EditorControls& controls, app::WindowState& state);

    // The image writer's band check (RF converter colours); wired by buildControllers.
    std::function<void()> checkRfBand;

    void showMemory();
    void buildMemoryList();
    void ComboBox1Click(int index);
    void Parameterek_Tarolasa();
    void rfLevelStep(int position);
    void UseChannelTable();
    // Key presses of the typed editors (ComboBox1, 4, 5, Edit1, 2, 3); true when handled.
    bool editorKeyPressed(QObject* control, int key);
    void comboDroppedDown(QComboBox* combo);

private:
    int selectedMemory() const;
    std::int32_t field(Field which) const;
    void setField(Field which, std::int32_t value);
    bool channelTableInUse() const;
    QString rfText(int memory) const;
    void showRfLevel(int position);
    void showRfSection();
    void typedRfFrequency(bool enter);
    void typedComment(bool enter);
    void typedSymbolRate(bool enter);
    void typedIfFrequency(bool enter);
    void storeIfFromBox();
    std::int32_t storeNcoFromEdit();
    void showFrequencyHelp(std::vector<std::string> lines, std::int64_t hz);
    void typedNco(bool enter);
    void typedPll(bool enter);

    EditorControls m_controls;
    app::WindowState& m_state;
};

} // namespace tervane::settings::ui
