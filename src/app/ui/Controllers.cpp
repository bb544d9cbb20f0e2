#include "app/ui/Controllers.h"

#include "app/ui/Forms.h"
#include "app/ui/TFormQ.h"
#include "auxiliary/ui/TAboutBox.h"
#include "link/ui/VerifiedProgramming.h"
#include "monitor/ui/MonitorHistoryRecorder.h"

#include <QLabel>

namespace tervane::app {

std::unique_ptr<Controllers> buildControllers(TFormQ& window) {
    auto c = std::make_unique<Controllers>();
    // ---- control link ----
    const link::ui::LinkControls linkControls{.window = window,
                                              .CheckBox1 = *window.CheckBox1,
                                              .Edit5 = *window.Edit5,
                                              .UpDown1 = *window.UpDown1,
                                              .Label37 = *window.Label37,
                                              .Label38 = *window.Label38,
                                              .Label39 = *window.Label39,
                                              .Label40 = *window.Label40,
                                              .Label43 = *window.Label43,
                                              .Panel24 = *window.Panel24,
                                              .Panel25 = *window.Panel25,
                                              .ComboBox10 = *window.ComboBox10,
                                              .Panel15 = *window.Panel15,
                                              .SpeedButton4 = *window.SpeedButton4,
                                              .SpeedButton5 = *window.SpeedButton5,
                                              .SpeedButton6 = *window.SpeedButton6,
                                              .SpeedButton7 = *window.SpeedButton7,
                                              .SpeedButton13 = *window.SpeedButton13,
                                              .SpeedButton14 = *window.SpeedButton14,
                                              .SpeedButton15 = *window.SpeedButton15,
                                              .SpeedButton16 = *window.SpeedButton16,
                                              .SpeedButton17 = *window.SpeedButton17,
                                              .inputGroup = *window.inputGroup,
                                              .SpeedButton1 = *window.SpeedButton1,
                                              .Button10 = *window.Button10,
                                              .RadioButton1 = *window.RadioButton1,
                                              .RadioButton2 = *window.RadioButton2,
                                              .Label41 = *window.Label41,
                                              .Memo1 = *window.Memo1,
                                              .Timer1 = *window.Timer1,
                                              .Timer2 = *window.Timer2,
                                              .Timer3 = *window.Timer3,
                                              .Timer4 = *window.Timer4,
                                              .Timer5 = *window.Timer5};
    c->link = std::make_unique<link::ui::LinkController>(linkControls, window.state(), window.windows(),
                                                         link::ui::verifiedProgramming(window));
    link::ui::LinkController& linkController = *c->link;
    linkController.describeReportedType = [&window](int typeCode) { window.describeType(typeCode); };
    linkController.adaptToReportedRow = [&window](int row) {
        window.ipInputLayout();
        window.selectTypeRow(row);
        window.CheckRfBand();
    };
    linkController.showControllerVersion = [&window](const QString& text) {
        if (auxiliary::TAboutBox* about = window.windows().AboutBox) about->Label5->setText(text);
    };
    linkController.showCurrentMemory = [&window] { window.showMemory(); };
    linkController.buildConfigurationImage = [&window] { window.BuildConfigurationImage(); };
    linkController.onReadbackArrived = [&window] { window.DecodeReadback(); };
    linkController.onReadingJudged = [&window](std::int64_t answerLength) {
        monitor::ui::recordRepeatedReading(window, answerLength);
    };
    linkController.onModeSwitchDue = [&window] { window.modeSwitch(); };

    // ---- device type, configuration image, read-back, calibration ----

    // ---- editors, modes, settings store, sampling, menus ----

    (void)window;
    return c;
}

} // namespace tervane::app
