// The window run against the built-in simulated device: it is reached on 127.0.0.1, and a
// save during the session keeps the operator's own controller address in the store.
#include "app/ui/WindowPrompts.h"
#include "app/ui/WindowState.h"
#include "app/ui/SimulationSession.h"
#include "support/FormsFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace tervane::testsupport {
namespace {

class SimulateOptionTest : public FormsTest {
protected:
    // Starts with the operator's own address; the session itself points the window at 127.0.0.1.
    SimulateOptionTest() { redirectToLoopback = false; }
};

TEST_F(SimulateOptionTest, WindowReachesTheDeviceAndSavesTheOperatorsAddress) {
    reveal();
    formQ->UpDown1->setValue(77); // the operator's controller: fixed network, octet 77
    formQ->prompts().askSaveOnClose = [] { return true; };

    app::SimulationSession session;
    QString error;
    ASSERT_TRUE(session.start(322, error)) << error.toStdString();
    session.attach(*formQ);
    EXPECT_FALSE(formQ->CheckBox1->isChecked());
    EXPECT_EQ(formQ->state().controllerAddress, "127.0.0.1");
    EXPECT_EQ(formQ->state().controllerPort, session.port());
    EXPECT_TRUE(formQ->Label41->text().startsWith("Simulated device QV-322")) << formQ->Label41->text().toStdString();

    formQ->Button9->click();
    ASSERT_TRUE(processEventsUntil([this] { return !formQ->Timer1->isActive(); }, 2000));
    EXPECT_EQ(formQ->Label39->text(), "Type: QV-322");

    formQ->SaveSettingsandExit1->trigger();
    restartWindows();
    EXPECT_TRUE(formQ->CheckBox1->isChecked());
    EXPECT_EQ(formQ->UpDown1->value(), 77);
}

} // namespace
} // namespace tervane::testsupport
