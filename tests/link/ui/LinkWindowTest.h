/*
 * Each test gets a fresh simulator peer whose options a derived fixture sets by overriding
 * simOptions; the peer is built after the form setup and reveal, and is destroyed after the form
 * teardown. The helpers click a command button and then run the event loop until that command's
 * answer timer stops, Timer1 for the control commands and Timer4 for reading data.
 */
#pragma once
// The main window pointed at a simulated controller on 127.0.0.1, with the working panels shown.

#include "app/ui/TFormQ.h"
#include "app/ui/WindowHelpers.h"
#include "link/ui/TFormRA.h"
#include "support/FormsFixture.h"
#include "support/SimulatorPeer.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace tervane::testsupport {

// Colours as app::colorOf returns them for the monitoring LED panel, compared as whole values.
inline constexpr std::int64_t kLedGreen = 0x20E040;
inline constexpr std::int64_t kLedOff = 0xD0E0E0;
inline constexpr std::int64_t kLedYellow = 0x40E0E0;
inline constexpr std::int64_t kLedRed = 0x2020F8;

class LinkWindowTest : public FormsTest {
protected:
    virtual sim::SimOptions simOptions() const { return {}; }

    void SetUp() override {
        FormsTest::SetUp();
        reveal();
        peer = std::make_unique<SimulatorPeer>(simOptions());
        pointAtLocalhost(peer->port());
    }
    void TearDown() override {
        FormsTest::TearDown();
        peer.reset();
    }

    // Serves the event loop until the timer has handled its answer (or its silence).
    bool waitIdle(QTimer* timer, int timeoutMs = 8000) const {
        return processEventsUntil([timer] { return !timer->isActive(); }, timeoutMs);
    }
    [[nodiscard]] bool query() {
        formQ->Button9->click();
        return waitIdle(formQ->Timer1);
    }
    void makeSilent() {
        sim::Misbehaviour m;
        m.silent = true;
        peer->device().setMisbehaviour(m);
    }

    QString statusLine() const { return formQ->Label41->text(); }
    std::int64_t monitoringLed() const { return app::colorOf(formQ->Panel24); }
    // Length of the answer the control server's session last took; the tests see 0 when a late
    // answer was not taken.
    std::int64_t answerLength() const { return windows->FormRA->session().answerLength(link::ui::Server::Control); }

    std::unique_ptr<SimulatorPeer> peer;
};

} // namespace tervane::testsupport
