/*
 * Keeps one process-wide copy of the latest sampling run and serves the two menu actions built on
 * it. rememberLastSample replaces the copy, enables both actions and refreshes an open details
 * window. The details are analysed on first use and cached in the copy until the next run. Both
 * handlers look the sample up again on each trigger, so they follow later runs.
 */
#include "ts/ui/LastSample.h"

#include "app/ui/TFormQ.h"
#include "ts/DetailsAnalysis.h"
#include "ts/TsFile.h"
#include "ts/ui/TsDetailsWindow.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

namespace tervane::ts::ui {

namespace {
std::optional<LastSample>& storedSample() {
    // Built on first call and kept for the whole program, so every caller shares one sample.
    static std::optional<LastSample> last; // GUI thread only
    return last;
}
constexpr const char* kDetailsAction = "TSDetails1";
constexpr const char* kSaveAction = "SaveLastSampleAsTSFile1";
const QString kWindowName = QStringLiteral("TsDetailsWindow");
const QString kNoSample = QStringLiteral("No sample yet: click \"Get Sample and Analyze TS\" first.");
} // namespace

void rememberLastSample(QWidget& form, const SampleAnalysis& analysis, std::int32_t bitRate) {
    // The nullopt drops any details cached for the previous sample, so they are analysed again for
    // this one.
    storedSample() = LastSample{analysis.sample, analysis.format, bitRate, std::nullopt};
    for (const char* name : {kDetailsAction, kSaveAction})
        if (auto* action = form.findChild<QAction*>(QString::fromLatin1(name))) action->setEnabled(true);
    // The details window names itself TsDetailsWindow, so this finds the one the menu action
    // created.
    if (auto* window = form.findChild<TsDetailsWindow*>(kWindowName))
        window->showDetails(lastSampleDetails(*storedSample()));
}

// The pointer stays on the same static storage, whose contents the next rememberLastSample
// replaces.
LastSample* lastSample() { return storedSample() ? &*storedSample() : nullptr; }

const StreamDetails& lastSampleDetails(LastSample& last) {
    // Analyses only on the first call for this sample; later calls return the cached result.
    if (!last.details) last.details = analyzeDetails(last.sample, last.format, last.bitRate);
    return *last.details;
}

QString saveLastSampleAsTs(const QString& path) {
    LastSample* last = lastSample();
    if (!last) return kNoSample;
    const common::WriteResult written = writeSampleAsTs(path.toStdString(), last->sample, last->format);
    if (written.ok) return {};
    return QStringLiteral("The sample was not saved in %1: %2.").arg(path, QString::fromStdString(written.error));
}

void addSampleActions(app::TFormQ& form, QMenu* menu) {
    QAction* details = menu->addAction(QStringLiteral("TS Details..."));
    details->setObjectName(kDetailsAction);
    details->setEnabled(false);
    QObject::connect(details, &QAction::triggered, &form, [&form] {
        LastSample* last = lastSample();
        if (!last) {
            QMessageBox::information(&form, QStringLiteral("TS Details"), kNoSample);
            return;
        }
        auto* window = form.findChild<TsDetailsWindow*>(kWindowName);
        // The window is parented to the form and found again by name, so each form gets one
        // details window.
        if (!window) window = new TsDetailsWindow(&form);
        window->showDetails(lastSampleDetails(*last));
        window->show();
        window->raise();
    });
    QAction* save = menu->addAction(QStringLiteral("Save Last Sample as TS File..."));
    save->setObjectName(kSaveAction);
    save->setEnabled(false);
    QObject::connect(save, &QAction::triggered, &form, [&form] {
        if (!lastSample()) {
            QMessageBox::information(&form, QStringLiteral("Save Last Sample"), kNoSample);
            return;
        }
        const QString path = QFileDialog::getSaveFileName(&form, QStringLiteral("Save Last Sample as TS File"),
                                                          QStringLiteral("sample.ts"),
                                                          QStringLiteral("Transport stream (*.ts);;All files (*)"));
        // An empty path means the dialog was cancelled, and nothing is written.
        if (path.isEmpty()) return;
        const QString failure = saveLastSampleAsTs(path);
        if (!failure.isEmpty()) QMessageBox::warning(&form, QStringLiteral("Save Last Sample"), failure);
    });
}

} // namespace tervane::ts::ui
