// The calibration platform as the operator uses it: the opening question, the panels by
// device type and factory mode, the changed flag across open, edit, close, read-back and
// program, and the RF level calibration from the last read-back. Read-backs and programs
// go the whole way: an answer in the reply buffer through the decoder, the image writer's bytes.

#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowState.h"
#include "calibration/ui/TFormCal.h"
#include "config/CalibrationRecord.h"
#include "link/ui/TFormRA.h"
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

#include <vector>

namespace tervane::calibration {
namespace {

using config::CalibrationRecord;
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
    // The record as the platform's controls and the window's state hold it now.
    CalibrationRecord shown() const {
        return {cal->ScrollBar1->value(), formQ->state().rfLevelCalibration, cal->ScrollBar3->value(),
                cal->optionIndex(), cal->ComboBox1->currentIndex()};
    }
    // The device answers Read Data for module 1 with this calibration echo (bytes 118..125,
    // big-endian), which goes through the read-back decoder.
    void readBack(const CalibrationRecord& device) {
        std::vector<std::uint8_t> answer(1032, 0);
        const auto put16 = [&](std::size_t at, std::int32_t v) {
            answer[at] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
            answer[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
        };
        const std::size_t echo = 32 + 118;
        put16(echo, device.referenceOscillatorPpm);
        put16(echo + 2, device.rfLevelCalibration);
        put16(echo + 4, device.voltageReference);
        answer[echo + 6] = device.outputOption == 1 ? 0x32 : 0x4B;
        answer[echo + 7] = static_cast<std::uint8_t>(device.deviceType);
        formQ->state().currentModule = 1;
        windows->FormRA->replyBuffer.store(answer); // the answer and its length, as an arrival leaves them
        formQ->DecodeReadback();
    }
    // Bytes 117..127 of module 1 in the image the next Load Data would send.
    std::vector<std::uint8_t> programmedRecord() {
        formQ->state().currentModule = 1;
        formQ->BuildConfigurationImage();
        const auto& image = formQ->state().programImage;
        return {image.begin() + 117, image.begin() + 128};
    }

    TFormCal* cal = nullptr;
    bool answerYes = true;
    int questions = 0;
};

TEST_F(CalibrationPlatform, NoLeavesEverythingAndSendsNothing) {
    QUdpSocket controller; // stands in for the QV-Net controller on this machine
    ASSERT_TRUE(controller.bind(QHostAddress::LocalHost, 0));
    pointAtLocalhost(controller.localPort());
    const CalibrationRecord before = shown();

    answerYes = false;
    open();
    testsupport::processEventsFor(100);

    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(cal->isVisible());
    EXPECT_TRUE(formQ->isEnabled());
    EXPECT_FALSE(controller.hasPendingDatagrams());
    EXPECT_EQ(shown(), before);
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
    const CalibrationRecord device{100, 7500, 3800, 1, 5};
    readBack(device);
    EXPECT_EQ(cal->pending(), 0);
    EXPECT_EQ(shown(), device);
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
    const std::vector<std::uint8_t> taken = {0x55, 0xFF, 0x9C, 0x1D, 0x4C, 0x0E, 0xD8, 0x32, 0x05, 0, 0xAA};
    EXPECT_EQ(programmedRecord(), taken);
    EXPECT_EQ(cal->pending(), 0);
    EXPECT_EQ(formQ->Button4->text(), "Calibration");
    EXPECT_EQ(programmedRecord(), std::vector<std::uint8_t>(11, 0));

    // A read-back clears a pending edit.
    open();
    cal->ScrollBar3->setValue(4189);
    EXPECT_EQ(cal->Label13->text(), "Correction: 10 %");
    EXPECT_EQ(cal->pending(), 1);
    readBack(device);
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
    EXPECT_EQ(programmedRecord(), std::vector<std::uint8_t>(11, 0));
}

TEST_F(CalibrationPlatform, UserClicksOnOptionAndTypeSetTheFlag) {
    formQ->state().factoryMode = true;
    open(2);
    cal->optionButtons[3]->click();
    EXPECT_EQ(cal->optionIndex(), 3);
    EXPECT_EQ(cal->pending(), 1);
    readBack({0, 13536, 3800, 0, 2});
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
    EXPECT_EQ(shown().rfLevelCalibration, 13574);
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
