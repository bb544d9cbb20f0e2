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
    // The control link's and the image writer's steps are still the window's handlers.
    TFormQ& w = window;
    c->editors = std::make_unique<settings::ui::EditorsController>(
        settings::ui::EditorControls{*w.ComboBox1, *w.ComboBox2, *w.ComboBox3, *w.ComboBox4, *w.ComboBox5,
                                     *w.ComboBox6, *w.ComboBox7, *w.ComboBox8, *w.ComboBox9, *w.ComboBox10,
                                     *w.Edit1, *w.Edit2, *w.Edit3, *w.UpDown2, *w.Label30, *w.Label31, *w.Label32,
                                     *w.Label41, *w.Panel11, *w.Gauge1, *w.Gauge2, *w.CheckBox2, *w.SpeedButton2,
                                     *w.SpeedButton8, *w.SpeedButton9, *w.SpeedButton10, *w.SpeedButton11,
                                     *w.SpeedButton12, *w.SpeedButton20, *w.SpeedButton21, *w.SpeedButton22,
                                     *w.inserterGroup, *w.removerGroup, *w.ViewSinfoButton, *w.Memo1},
        w.state());
    c->editors->checkRfBand = [&w] { w.CheckRfBand(); };

    c->modes = std::make_unique<settings::ui::ModesController>(
        settings::ui::ModeControls{*w.ComboBox1, *w.ComboBox2, *w.ComboBox3, *w.ComboBox4, *w.ComboBox5,
                                   *w.ComboBox6, *w.ComboBox7, *w.ComboBox8, *w.ComboBox9, *w.ComboBox10,
                                   *w.Edit1, *w.Edit2, *w.CheckBox2, *w.Gauge1, *w.Gauge2, *w.Panel5, *w.Label5,
                                   *w.Label32, *w.Label41, *w.Memo1, *w.Button4, *w.Button10, *w.RadioButton1,
                                   *w.RadioButton2, *w.SpeedButton1, *w.SpeedButton2, *w.SpeedButton3,
                                   *w.inserterGroup, *w.removerGroup, *w.SwitchedOn1, *w.SwitchedOff1},
        w.state(), *c->editors, w);
    c->modes->stopRepeatedReading = [link = c->link.get()] { link->stopRepeatedReading(); };
    c->modes->ledOn = [link = c->link.get()] { link->ledOn(); };
    c->modes->sendLoadData = [link = c->link.get()] { link->sendLoadData(); };
    c->modes->buildConfigurationImage = [&w] { w.BuildConfigurationImage(); };
    c->modes->checkRfBand = [&w] { w.CheckRfBand(); };

    c->store = std::make_unique<settings::ui::StoreController>(
        settings::ui::StoreControls{*w.UpDown1, *w.CheckBox1, *w.CheckBox2, *w.ComboBox10, *w.Panel15, *w.Label41,
                                    *w.SpeedButton4, *w.SpeedButton5, *w.SpeedButton6, *w.SpeedButton7,
                                    *w.SpeedButton13, *w.SpeedButton14, *w.SpeedButton15, *w.SpeedButton16,
                                    *w.SpeedButton17, *w.moduleGroup},
        w.state(), w.prompts());
    c->store->useQvNet = [&w] { w.Use_QV_Net_jelolo(); };

    c->sampling = std::make_unique<ts::ui::SamplingController>(
        ts::ui::SamplingControls{w, *w.Panel8, *w.Label18, *w.Label19, *w.Label20, *w.Label22, *w.Label41,
                                 *w.Button10, *w.Memo1, *w.Memo2, *w.ComboBox2, *w.ComboBox4, *w.SpeedButton5,
                                 *w.SpeedButton6, *w.SpeedButton7, *w.SpeedButton10},
        w.state(), w.windows());
    c->sampling->stopRepeatedReading = [link = c->link.get()] { link->stopRepeatedReading(); };
    c->sampling->applyAddress = [&w] { w.UpDown_IP_Address_Lepteto(); };

    c->menus = std::make_unique<auxiliary::ui::MenusController>(
        auxiliary::ui::MenuControls{w, *w.Label41, *w.English1, *w.Magyar1}, w.state(), w.windows());

    return c;
}

} // namespace tervane::app
