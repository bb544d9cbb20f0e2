/*
 * Event-loop pumping and the FormsTest setup. SetUp saves the current directory, fills and enters
 * a temporary folder, creates the windows and, by default, points them at loopback. TearDown drops
 * the windows and returns to the saved directory.
 */
#include "support/FormsFixture.h"

#include "app/ui/WindowState.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSpinBox>
#include <QThread>
#include <unistd.h>

namespace tervane::testsupport {

// Each pass serves events for up to 5 ms and then sleeps 1 ms, so the span can run a few
// milliseconds past ms.
void processEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// The condition is tested before any events are served, so one that already holds returns true at
// once.
bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void FormsTest::SetUp() {
    char buffer[4096];
    // When getcwd fails, TearDown returns to "/".
    previousFolder = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
    prepareWorkingFolder(folder);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    windows = std::make_unique<app::Forms>();
    formQ = windows->FormQ;
    // This must come after the windows exist, because it works through formQ's controls.
    if (redirectToLoopback) pointAtLocalhost(kDiscardPort);
}

void FormsTest::TearDown() {
    formQ = nullptr;
    windows.reset();
    [[maybe_unused]] const int ignored = ::chdir(previousFolder.c_str());
}

void FormsTest::restartWindows() {
    formQ = nullptr;
    windows.reset(); // the old socket module lets go of the port before the new one starts
    windows = std::make_unique<app::Forms>();
    formQ = windows->FormQ;
}

void FormsTest::pointAtLocalhost(std::uint16_t controllerPort) {
    formQ->CheckBox1->setChecked(false);
    formQ->Edit5->setText("127.0.0.");
    formQ->UpDown1->setValue(1);
    formQ->Use_QV_Net_jelolo();
    // The port is set in the window state last, after the address controls have been applied.
    formQ->state().controllerPort = controllerPort;
}

} // namespace tervane::testsupport
