#pragma once
// Window tests: each test starts the program's windows in a fresh working folder (the
// process's current directory, as at a real start) and destroys them afterwards.

#include "app/ui/Forms.h"
#include "app/ui/TFormQ.h"
#include "app/ui/WindowState.h"
#include "support/TempDir.h"

#include <QString>
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tervane::testsupport {

// Runs the event loop for about ms milliseconds (timers and sockets are served).
void processEventsFor(int ms);
// Runs the event loop until the condition holds or timeoutMs passed; returns the condition.
bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs);

class FormsTest : public ::testing::Test {
protected:
    // Files to place in the working folder before the windows are created.
    virtual void prepareWorkingFolder(TempDir&) {}

    void SetUp() override;
    void TearDown() override;

    // Unchecks "QV-Net" and points the controller address at 127.0.0.1 on the given port.
    void pointAtLocalhost(std::uint16_t controllerPort);
    void reveal() { formQ->ClickHere_Picture(); }
    // Destroys the windows and creates them again in the same folder, as a second start.
    void restartWindows();

    template <typename T>
    T* find(const char* name) const {
        T* found = formQ->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no control named " << name;
        return found;
    }

    // Tests that only look at the start-up address (and never send) keep it; every other
    // test starts pointed at 127.0.0.1 (discard port), so nothing can leave the machine.
    bool redirectToLoopback = true;
    static constexpr std::uint16_t kDiscardPort = 9;

    TempDir folder;
    std::string previousFolder;
    std::unique_ptr<app::Forms> windows;
    app::TFormQ* formQ = nullptr;
};

} // namespace tervane::testsupport
