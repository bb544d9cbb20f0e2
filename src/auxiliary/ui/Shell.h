#pragma once
// The shell "open" of programs, documents and web addresses. The hooks are replaceable so
// tests see what would be started without starting anything.

#include "auxiliary/ExternalTools.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace tervane::auxiliary {

struct Shell {
    // Starts a program detached; true when it was started.
    std::function<bool(const QString& program, const QStringList& arguments, const QString& workingDirectory)>
        startDetached;
    // Opens a document or web address in the desktop's viewer; true when handed over.
    std::function<bool(const QUrl& url)> openUrl;
    // What the machine offers: search path, files, Wine prefix.
    std::function<LaunchEnvironment()> launchEnvironment;
};

// The program's shell; its hooks start as QProcess::startDetached and QDesktopServices::openUrl.
Shell& shell();
// Puts the real hooks back.
void resetShell();

} // namespace tervane::auxiliary
