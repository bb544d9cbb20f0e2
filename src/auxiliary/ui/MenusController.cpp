/*
 * Provides the same menu handlers as the main window, but bound to the controls, state and form
 * list given at construction. Every external effect goes through the shared Shell hooks, so a test
 * that replaces them sees which program or document would open. The status label reports the
 * outcome of a launch or a help request. English1's checked state picks the help language at the
 * moment of each click.
 */
#include "auxiliary/ui/MenusController.h"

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

namespace tervane::auxiliary::ui {
namespace {

using app::qs;

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The document in the working folder, else the installed one; the status line says when
// neither opens.
void openHelp(QLabel& status, const std::string& workingFolder, HelpDocument document, bool english) {
    QString path = qs(helpFilePath(workingFolder, document, english));
    if (!QFileInfo::exists(path)) {
        const std::string installed =
            QCoreApplication::applicationDirPath().toStdString() + "/" + std::string(kInstalledHelpFolder);
        const QString candidate = qs(helpFilePath(installed, document, english));
        if (QFileInfo::exists(candidate)) path = candidate;
    }
    // The desktop opener reports success for any file name it can hand on, so a missing or
    // unreadable document is found here, before it is handed over.
    const QFileInfo file(path);
    const bool opened =
        file.isFile() && file.isReadable() && shell().openUrl && shell().openUrl(QUrl::fromLocalFile(path));
    status.setText(opened ? QString() : fromView(helpFailureMessage(document)));
}

} // namespace

// MenuControls holds references, so copying it copies the bindings only. The controls, state and
// windows must all outlive the controller.
MenusController::MenusController(const MenuControls& controls, const app::WindowState& state, const app::Forms& windows)
    : m_controls(controls), m_state(state), m_windows(windows) {}

// Example: index 1 has a native command; when it is found on PATH, the plan is that full path with
// no arguments and an empty working directory, so the current one is inherited. Each valid index
// sets the status text, replacing any earlier message.
void MenusController::programItemClicked(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= kProgramCount) return;
    const ExternalProgram& program = externalPrograms()[static_cast<std::size_t>(index)];
    Shell& launcher = shell();
    const LaunchEnvironment environment =
        launcher.launchEnvironment ? launcher.launchEnvironment() : LaunchEnvironment{};
    bool started = false;
    if (const auto plan = planLaunch(program, environment); plan && launcher.startDetached) {
        QStringList arguments;
        for (const std::string& a : plan->arguments) arguments << qs(a);
        started = launcher.startDetached(qs(plan->program), arguments, qs(plan->workingDirectory));
    }
    m_controls.Label41.setText(fromView(started ? program.successMessage : program.failureMessage));
}

// Both actions are set because only English1 is read later, by the help handlers.
void MenusController::English1Click() {
    m_controls.English1.setChecked(true);
    m_controls.Magyar1.setChecked(false);
}

void MenusController::Magyar1Click() {
    m_controls.English1.setChecked(false);
    m_controls.Magyar1.setChecked(true);
}

void MenusController::QAMModulatorHelp1Click() {
    openHelp(m_controls.Label41, m_state.workingFolder, HelpDocument::QamModulatorHelp,
             m_controls.English1.isChecked());
}

void MenusController::TransportStreamManagingoverIP1Click() {
    openHelp(m_controls.Label41, m_state.workingFolder, HelpDocument::TransportStreamOverIp,
             m_controls.English1.isChecked());
}

// With no openUrl hook this does nothing, and the status line is never touched.
void MenusController::webSiteClick() {
    // The browser's answer is not looked at: there is nothing more the program could do.
    if (shell().openUrl) shell().openUrl(QUrl(fromView(kMakerWebAddress)));
}

// The main window stays disabled until TAboutBox's OK, close or finished handling enables it
// again. A missing box leaves it enabled.
void MenusController::aboutClick() {
    TAboutBox* box = m_windows.AboutBox;
    if (!box) return;
    box->show();
    box->raise();
    m_controls.window.setEnabled(false);
}

} // namespace tervane::auxiliary::ui
