// The calibration platform as the operator uses it: the opening question, the panels by
// device type and factory mode, the changed flag across open, edit, close, read-back and
// program, and the RF level calibration from the last read-back.

#include "app/ui/WindowHelpers.h"
#include "calibration/ui/TFormCal.h"
#include "support/FormsFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QUdpSocket>

namespace tervane::calibration {
namespace {

using testsupport::FormsTest;

class CalibrationPlatform : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        cal = windows->FormCal;
        reveal();
        cal->confirmOpen = [this] {
            ++questions;
            return answerYes;
        };
    }
    void open(int typeRow = 3) {
        formQ->ComboBox10->setCurrentIndex(typeRow);
        formQ->Calibration_gomb();
    }

    TFormCal* cal = nullptr;
    bool answerYes = true;
    int questions = 0;
};

TEST_F(CalibrationPlatform, NoLeavesEverythingAndSendsNothing) {
    QUdpSocket controller; // stands in for the QV-Net controller on this machine
    ASSERT_TRUE(controller.bind(QHostAddress::LocalHost, 0));
    pointAtLocalhost(controller.localPort());
    const CalibrationRecord before = cal->record();

    answerYes = false;
    open();
    testsupport::processEventsFor(100);

    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(cal->isVisible());
    EXPECT_TRUE(formQ->isEnabled());
    EXPECT_FALSE(controller.hasPendingDatagrams());
    EXPECT_EQ(cal->record(), before);
    EXPECT_EQ(cal->pending(), 0);
    EXPECT_EQ(cal->Panel7->text(), "  Current Directory: ");
}

TEST_F(CalibrationPlatform, YesShowsThePlatformBelowTheMainWindow) {
    open();
    EXPECT_TRUE(cal->isVisible());
    EXPECT_FALSE(formQ->isEnabled());
    EXPECT_EQ(cal->Panel7->text(), QStringLiteral("  Current Directory: ") + app::qs(formQ->state().workingFolder));
    EXPECT_EQ(cal->pending(), 0);
    cal->CloseCalibration_Gomb();
}

TEST_F(CalibrationPlatform, FactoryModeAndDeviceTypeDecideThePanels) {
    formQ->state().factoryMode = false;
    open(1);
    EXPECT_FALSE(cal->Panel4->isEnabled());
    EXPECT_FALSE(cal->ComboBox1->isEnabled());
    EXPECT_FALSE(cal->RadioGroup1->isEnabled());
    EXPECT_TRUE(cal->Panel2->isVisible());
    EXPECT_TRUE(cal->Panel4->isVisible());
    cal->CloseCalibration_Gomb();

    formQ->state().factoryMode = true;
    open(8);
    EXPECT_TRUE(cal->Panel4->isEnabled());
    EXPECT_TRUE(cal->ComboBox1->isEnabled());
    EXPECT_TRUE(cal->RadioGroup1->isEnabled());
    EXPECT_TRUE(cal->Panel2->isVisible());
    cal->CloseCalibration_Gomb();

    for (const int row : {0, 9, 13, -1}) { // the IF model, the input models, no type
        open(row);
        EXPECT_FALSE(cal->Panel2->isVisible()) << row;
        EXPECT_FALSE(cal->Panel4->isVisible()) << row;
        cal->CloseCalibration_Gomb();
    }
}

TEST_F(CalibrationPlatform, ChangedFlagLifeCycle) {
    open();
    // The device's answer: every control set, the flag left clear although the platform shows.
    CalibrationRecord device;
    device.correctionPpm = 100;
    device.rfLevelCalibration = 7500;
    device.voltageMv = 3800;
    device.option = 1;
    device.deviceType = 5;
    cal->showDeviceValues(device);
    EXPECT_EQ(cal->pending(), 0);
    EXPECT_EQ(cal->record(), device);
    EXPECT_EQ(cal->Label10->text(), "Reference Oscillator Frequency: 120012000 Hz");
    EXPECT_EQ(cal->Label16->text(), "New Voltage Reference: 3.800 V");
    EXPECT_EQ(cal->Label13->text(), "Correction: 0 %");

    // An edit while visible sets it; closing tells the main window.
    cal->ScrollBar1->setValue(-100);
    EXPECT_EQ(cal->Label5->text(), "Correction: -100 ppm");
    EXPECT_EQ(cal->Label10->text(), "Reference Oscillator Frequency: 119988000 Hz");
    EXPECT_EQ(cal->pending(), 1);
    cal->CloseCalibration_Gomb();
    EXPECT_FALSE(cal->isVisible());
    EXPECT_TRUE(formQ->isEnabled());
    EXPECT_EQ(formQ->Button4->text(), "You can load new Calibration");

    // Programming consumes it once.
    const std::optional<CalibrationRecord> taken = cal->takePendingRecord();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->correctionPpm, -100);
    EXPECT_EQ(cal->pending(), 0);
    EXPECT_EQ(formQ->Button4->text(), "Calibration");
    EXPECT_FALSE(cal->takePendingRecord());

    // A read-back clears a pending edit.
    open();
    cal->ScrollBar3->setValue(4189);
    EXPECT_EQ(cal->Label13->text(), "Correction: 10 %");
    EXPECT_EQ(cal->pending(), 1);
    cal->showDeviceValues(device);
    EXPECT_EQ(cal->pending(), 0);
    cal->CloseCalibration_Gomb();
    EXPECT_EQ(formQ->Button4->text(), "Calibration");
}

TEST_F(CalibrationPlatform, EditsWhileHiddenUpdateLabelsButNotTheFlag) {
    ASSERT_FALSE(cal->isVisible());
    cal->ScrollBar1->setValue(42);
    cal->ScrollBar3->setValue(3427);
    cal->ScrollBar3->setValue(4000);
    cal->RadioGroup1Click();
    cal->ComboBox1Click();
    cal->RFLevelCalibration_gomb();
    EXPECT_EQ(cal->Label5->text(), "Correction: 42 ppm");
    EXPECT_EQ(cal->Label16->text(), "New Voltage Reference: 4.000 V");
    EXPECT_EQ(cal->pending(), 0);
    EXPECT_FALSE(cal->takePendingRecord());
}

TEST_F(CalibrationPlatform, UserClicksOnOptionAndTypeSetTheFlag) {
    formQ->state().factoryMode = true;
    open(2);
    cal->optionButtons[3]->click();
    EXPECT_EQ(cal->optionIndex(), 3);
    EXPECT_EQ(cal->pending(), 1);
    cal->showDeviceValues(cal->record());
    EXPECT_EQ(cal->pending(), 0);
    cal->ComboBox1Click();
    EXPECT_EQ(cal->pending(), 1);
    cal->CloseCalibration_Gomb();
}

TEST_F(CalibrationPlatform, RfLevelCalibrationFromTheCurrentModulesReadback) {
    formQ->state().lastReadback[3] = 50;
    formQ->state().lastReadback[250 + 3] = 192;
    formQ->state().currentModule = 2;
    open();
    find<QPushButton>("Button4"); // the main window's opener exists
    cal->Button2->click();
    EXPECT_EQ(formQ->state().rfLevelCalibration, 13574);
    EXPECT_EQ(cal->record().rfLevelCalibration, 13574);
    EXPECT_EQ(cal->pending(), 1);

    formQ->state().currentModule = 1;
    formQ->state().lastReadback[3] = 0;
    cal->RFLevelCalibration_gomb();
    EXPECT_EQ(formQ->state().rfLevelCalibration, -200);
    cal->CloseCalibration_Gomb();
}

TEST_F(CalibrationPlatform, EscapeAndTitleBarCloseReenableTheMainWindow) {
    open();
    cal->ScrollBar1->setValue(5);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(cal, &escape);
    EXPECT_FALSE(cal->isVisible());
    EXPECT_TRUE(formQ->isEnabled());
    EXPECT_EQ(formQ->Button4->text(), "You can load new Calibration");

    open();
    cal->close();
    EXPECT_FALSE(cal->isVisible());
    EXPECT_TRUE(formQ->isEnabled());
}

TEST_F(CalibrationPlatform, ReturnPressesNoButtonAnywhereOnThePlatform) {
    formQ->state().lastReadback[3] = 0; // a press would store -200
    open();
    formQ->state().rfLevelCalibration = 13536;
    QWidget* targets[] = {cal, cal->Memo1, cal->ComboBox1, cal->RadioGroup1->findChild<QRadioButton*>(), cal->Button2};
    for (QWidget* target : targets) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
        }
        EXPECT_EQ(formQ->state().rfLevelCalibration, 13536) << target->objectName().toStdString();
    }
    EXPECT_EQ(cal->pending(), 0);
    EXPECT_TRUE(cal->isVisible());
    for (QPushButton* button : cal->findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }
    cal->CloseCalibration_Gomb();
}

} // namespace
} // namespace tervane::calibration
