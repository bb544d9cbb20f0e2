/*
 * Keeps one process-wide Shell, built on first use from QProcess, QDesktopServices and the system
 * launch environment. Tests overwrite its hooks through the returned reference, and resetShell
 * rebuilds the real ones.
 */
#include "auxiliary/ui/Shell.h"

#include <QDesktopServices>
#include <QProcess>

namespace tervane::auxiliary {
namespace {

Shell systemShell() {
    Shell s;
    s.startDetached = [](const QString& program, const QStringList& arguments, const QString& workingDirectory) {
        return QProcess::startDetached(program, arguments, workingDirectory);
    };
    s.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    s.launchEnvironment = systemLaunchEnvironment;
    return s;
}

} // namespace

Shell& shell() {
    static Shell instance = systemShell();
    return instance;
}

void resetShell() { shell() = systemShell(); }

} // namespace tervane::auxiliary
