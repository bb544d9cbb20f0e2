#pragma once
// The main window's questions and reports that would otherwise stop at a modal dialog. The
// window fills each with its dialog; tests and the simulated session replace them.

#include <QPoint>
#include <QString>

#include <functional>

namespace tervane::app {

struct WindowPrompts {
    // Yes/No question of the close path.
    std::function<bool()> askSaveOnClose;
    // Reports a failed save of the settings store.
    std::function<void(const QString& message)> reportSaveFailure;
    // The "module not found" message of a read-back, shown at the given screen position.
    // Empty: a message box with one Yes.
    std::function<void(const QString& text, const QPoint& at)> showModuleMissing;
};

} // namespace tervane::app
