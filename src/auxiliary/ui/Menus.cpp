// Handlers of the main window for this subsystem.
#include "app/ui/TFormQ.h"

#include "app/ui/Forms.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowState.h"
#include "auxiliary/ExternalTools.h"
#include "auxiliary/ui/Shell.h"
#include "auxiliary/ui/TAboutBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>

namespace tervane::app {
namespace {

// The length is passed explicitly, so a view that is not null-terminated still converts only its
// own characters.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The working folder's Help is tried first. The installed folder next to the executable is tried
// only when that path does not exist. When neither exists, the working-folder path is kept, so the
// checks below fail and the failure message shows. The language is read from English1 at each
// call.
void openHelp(TFormQ& form, auxiliary::HelpDocument document) {
    QString path = qs(auxiliary::helpFilePath(form.state().workingFolder, document, form.English1->isChecked()));
    if (!QFileInfo::exists(path)) {
        const std::string installed =
            QCoreApplication::applicationDirPath().toStdString() + "/" + std::string(auxiliary::kInstalledHelpFolder);
        const QString candidate = qs(auxiliary::helpFilePath(installed, document, form.English1->isChecked()));
        if (QFileInfo::exists(candidate)) path = candidate;
    }
    // The desktop opener reports success for any file name it can hand on, so a missing or
    // unreadable document is found here, before it is handed over.
    const QFileInfo file(path);
    const bool opened = file.isFile() && file.isReadable() && auxiliary::shell().openUrl &&
                        auxiliary::shell().openUrl(QUrl::fromLocalFile(path));
    // Success clears the status line, so an earlier failure text does not linger.
    form.Label41->setText(opened ? QString() : fromView(auxiliary::helpFailureMessage(document)));
}

} // namespace

// An index outside the table is ignored without touching the status line. An unset hook counts as
// not started: an empty environment makes planLaunch return nullopt, and a missing startDetached
// leaves started false.
void TFormQ::programItemClicked(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= auxiliary::kProgramCount) return;
    const auxiliary::ExternalProgram& program = auxiliary::externalPrograms()[static_cast<std::size_t>(index)];
    auxiliary::Shell& shell = auxiliary::shell();
    const auxiliary::LaunchEnvironment environment =
        shell.launchEnvironment ? shell.launchEnvironment() : auxiliary::LaunchEnvironment{};
    bool started = false;
    if (const auto plan = auxiliary::planLaunch(program, environment); plan && shell.startDetached) {
        QStringList arguments;
        for (const std::string& a : plan->arguments) arguments << qs(a);
        started = shell.startDetached(qs(plan->program), arguments, qs(plan->workingDirectory));
    }
    Label41->setText(fromView(started ? program.successMessage : program.failureMessage));
}

// Both actions are set to keep the pair exclusive; only English1's state is read later, by the
// help handlers.
void TFormQ::English1Click() {
    English1->setChecked(true);
    Magyar1->setChecked(false);
}

void TFormQ::Magyar1Click() {
    English1->setChecked(false);
    Magyar1->setChecked(true);
}

void TFormQ::QAMModulatorHelp1Click() { openHelp(*this, auxiliary::HelpDocument::QamModulatorHelp); }

void TFormQ::TransportStreamManagingoverIP1Click() {
    openHelp(*this, auxiliary::HelpDocument::TransportStreamOverIp);
}

void TFormQ::webSiteClick() {
    // The browser's answer is not looked at: there is nothing more the program could do.
    if (auxiliary::shell().openUrl) auxiliary::shell().openUrl(QUrl(fromView(auxiliary::kMakerWebAddress)));
}

// The box is looked up at click time, and nothing happens when it is absent. The main window stays
// disabled until TAboutBox enables it again on OK, close or finish.
void TFormQ::aboutClick() {
    auxiliary::TAboutBox* box = windows().AboutBox;
    if (!box) return;
    box->show();
    box->raise();
    setEnabled(false);
}

} // namespace tervane::app
