#pragma once
// The last sample the window analysed, kept for the TS Details window and for saving as a
// .ts file until the next sampling run; and the two TS Analyzer menu items that use it,
// disabled until a sample exists.

#include "ts/SampleAnalysis.h"
#include "ts/StreamDetails.h"

#include <QString>

#include <optional>

class QMenu;
class QWidget;

namespace tervane::app {
class TFormQ;
}

namespace tervane::ts::ui {

struct LastSample {
    ReassembledSample sample;
    PacketFormat format;
    std::int32_t bitRate = 0;
    std::optional<StreamDetails> details; // analysed on first use
};

// After each sampling run; enables the menu items of the main window (form).
void rememberLastSample(QWidget& form, const SampleAnalysis& analysis, std::int32_t bitRate);
LastSample* lastSample();
const StreamDetails& lastSampleDetails(LastSample& last);

// Adds "TS Details..." and "Save Last Sample as TS File..." to the menu, both disabled.
void addSampleActions(app::TFormQ& form, QMenu* menu);

// Writes the last sample to path; empty on success, else the message to show.
QString saveLastSampleAsTs(const QString& path);

} // namespace tervane::ts::ui
