#include "app/ui/Controllers.h"

#include "app/ui/TFormQ.h"
#include "app/ui/WindowState.h"

#include <QFrame>

namespace tervane::app {

std::unique_ptr<Controllers> buildControllers(TFormQ& window) {
    auto c = std::make_unique<Controllers>();
    // ---- control link ----

    // ---- device type, configuration image, read-back, calibration ----
    c->typeAdaptation = std::make_unique<ui::TypeAdaptationController>(
        ui::TypeAdaptationControls{
            *window.ComboBox10,    window.viewTypeItems,  *window.PCRCorrector1, *window.Label45,
            *window.Panel15,       *window.Memo1,         *window.Button4,       *window.SpeedButton4,
            *window.SpeedButton5,  *window.SpeedButton6,  *window.SpeedButton7,  *window.moduleGroup,
            *window.SpeedButton13, *window.SpeedButton14, *window.SpeedButton15, *window.SpeedButton16,
            *window.SpeedButton17, *window.SpeedButton2,  *window.Edit2,         *window.Edit3,
            *window.GroupBox4,     *window.Panel1,        *window.Label29,       *window.Label35,
            *window.SpeedButton23, *window.SpeedButton24, *window.Label17,       *window.Label18,
            *window.Label19,       *window.Label20,       *window.Label22,       *window.Label24,
            *window.Panel8,        *window.Label42,       *window.Button2,       *window.Button3},
        window.state());
    c->image = std::make_unique<config::ui::ImageController>(
        config::ui::ImageControls{*window.ComboBox1, *window.ComboBox10, *window.Edit3, *window.Button4,
                                  *window.SpeedButton2, *window.SpeedButton20, *window.UpDown2, *window.SwitchedOn1,
                                  *window.SpeedButton24, *window.CheckBox2},
        window.state(), window.windows());
    c->readback = std::make_unique<config::ui::ReadbackController>(config::ui::ReadbackControls{window,
                                                                                                *window.Memo2,
                                                                                                *window.Panel11,
                                                                                                *window.Label41,
                                                                                                *window.ComboBox10,
                                                                                                *window.Label45,
                                                                                                *window.Panel15,
                                                                                                *window.SpeedButton4,
                                                                                                *window.SpeedButton5,
                                                                                                *window.SpeedButton6,
                                                                                                *window.SpeedButton7,
                                                                                                *window.moduleGroup,
                                                                                                *window.Label32,
                                                                                                *window.Gauge2,
                                                                                                *window.UpDown2,
                                                                                                *window.Label30,
                                                                                                *window.Gauge1,
                                                                                                *window.SpeedButton12,
                                                                                                *window.SpeedButton20,
                                                                                                *window.rfOutputGroup,
                                                                                                *window.ComboBox2,
                                                                                                *window.ComboBox3,
                                                                                                *window.ComboBox6,
                                                                                                *window.ComboBox7,
                                                                                                *window.ComboBox8,
                                                                                                *window.ComboBox9,
                                                                                                *window.Label33,
                                                                                                *window.ComboBox4,
                                                                                                *window.SpeedButton10,
                                                                                                *window.SpeedButton11,
                                                                                                *window.inserterGroup,
                                                                                                *window.SpeedButton9,
                                                                                                *window.SpeedButton8,
                                                                                                *window.removerGroup,
                                                                                                *window.SpeedButton24,
                                                                                                *window.SpeedButton23,
                                                                                                *window.pcrGroup,
                                                                                                *window.SwitchedOn1,
                                                                                                *window.SwitchedOff1,
                                                                                                *window.Label26,
                                                                                                *window.Label27,
                                                                                                *window.Panel1,
                                                                                                *window.ComboBox5,
                                                                                                *window.ComboBox1,
                                                                                                *window.Edit2,
                                                                                                *window.Edit3,
                                                                                                *window.SpeedButton22},
                                                                   window.state(), window.windows(), window.prompts(),
                                                                   *c->typeAdaptation, *c->image);
    c->calibration = std::make_unique<calibration::ui::CalibrationController>(
        calibration::ui::CalibrationControls{window, *window.Label41, *window.ComboBox10}, window.state(),
        window.windows());
    c->typeAdaptation->checkRfBand = [image = c->image.get()] { image->CheckRfBand(); };
    // The link's and the editors' handlers still live on the window until their controllers come.
    c->typeAdaptation->showMemory = [&window] { window.showMemory(); };
    c->readback->showMemory = [&window] { window.showMemory(); };
    c->readback->stopRepeatedReading = [&window] { window.stopRepeatedReading(); };
    c->calibration->showMemory = [&window] { window.showMemory(); };
    c->calibration->sendReadData = [&window] { window.sendReadData(); };

    // ---- editors, modes, settings store, sampling, menus ----
    // The control link's and the image writer's steps are still the window's handlers.
    TFormQ& w = window;
    c->editors = std::make_unique<settings::ui::EditorsController>(
        settings::ui::EditorControls{.ComboBox1 = *w.ComboBox1,
                                     .ComboBox2 = *w.ComboBox2,
                                     .ComboBox3 = *w.ComboBox3,
                                     .ComboBox4 = *w.ComboBox4,
                                     .ComboBox5 = *w.ComboBox5,
                                     .ComboBox6 = *w.ComboBox6,
                                     .ComboBox7 = *w.ComboBox7,
                                     .ComboBox8 = *w.ComboBox8,
                                     .ComboBox9 = *w.ComboBox9,
                                     .ComboBox10 = *w.ComboBox10,
                                     .Edit1 = *w.Edit1,
                                     .Edit2 = *w.Edit2,
                                     .Edit3 = *w.Edit3,
                                     .UpDown2 = *w.UpDown2,
                                     .Label30 = *w.Label30,
                                     .Label31 = *w.Label31,
                                     .Label32 = *w.Label32,
                                     .Label41 = *w.Label41,
                                     .Panel11 = *w.Panel11,
                                     .Gauge1 = *w.Gauge1,
                                     .Gauge2 = *w.Gauge2,
                                     .CheckBox2 = *w.CheckBox2,
                                     .SpeedButton2 = *w.SpeedButton2,
                                     .SpeedButton8 = *w.SpeedButton8,
                                     .SpeedButton9 = *w.SpeedButton9,
                                     .SpeedButton10 = *w.SpeedButton10,
                                     .SpeedButton11 = *w.SpeedButton11,
                                     .SpeedButton12 = *w.SpeedButton12,
                                     .SpeedButton20 = *w.SpeedButton20,
                                     .SpeedButton21 = *w.SpeedButton21,
                                     .SpeedButton22 = *w.SpeedButton22,
                                     .inserterGroup = *w.inserterGroup,
                                     .removerGroup = *w.removerGroup,
                                     .ViewSinfoButton = *w.ViewSinfoButton,
                                     .Memo1 = *w.Memo1},
        w.state());
    c->editors->checkRfBand = [&w] { w.CheckRfBand(); };

    c->modes =
        std::make_unique<settings::ui::ModesController>(settings::ui::ModeControls{.ComboBox1 = *w.ComboBox1,
                                                                                   .ComboBox2 = *w.ComboBox2,
                                                                                   .ComboBox3 = *w.ComboBox3,
                                                                                   .ComboBox4 = *w.ComboBox4,
                                                                                   .ComboBox5 = *w.ComboBox5,
                                                                                   .ComboBox6 = *w.ComboBox6,
                                                                                   .ComboBox7 = *w.ComboBox7,
                                                                                   .ComboBox8 = *w.ComboBox8,
                                                                                   .ComboBox9 = *w.ComboBox9,
                                                                                   .ComboBox10 = *w.ComboBox10,
                                                                                   .Edit1 = *w.Edit1,
                                                                                   .Edit2 = *w.Edit2,
                                                                                   .CheckBox2 = *w.CheckBox2,
                                                                                   .Gauge1 = *w.Gauge1,
                                                                                   .Gauge2 = *w.Gauge2,
                                                                                   .Panel5 = *w.Panel5,
                                                                                   .Label5 = *w.Label5,
                                                                                   .Label32 = *w.Label32,
                                                                                   .Label41 = *w.Label41,
                                                                                   .Memo1 = *w.Memo1,
                                                                                   .Button4 = *w.Button4,
                                                                                   .Button10 = *w.Button10,
                                                                                   .RadioButton1 = *w.RadioButton1,
                                                                                   .RadioButton2 = *w.RadioButton2,
                                                                                   .SpeedButton1 = *w.SpeedButton1,
                                                                                   .SpeedButton2 = *w.SpeedButton2,
                                                                                   .SpeedButton3 = *w.SpeedButton3,
                                                                                   .inserterGroup = *w.inserterGroup,
                                                                                   .removerGroup = *w.removerGroup,
                                                                                   .SwitchedOn1 = *w.SwitchedOn1,
                                                                                   .SwitchedOff1 = *w.SwitchedOff1},
                                                        w.state(), *c->editors, w);
    c->modes->stopRepeatedReading = [&w] { w.stopRepeatedReading(); };
    c->modes->ledOn = [&w] { w.ledOn(); };
    c->modes->sendLoadData = [&w] { w.sendLoadData(); };
    c->modes->buildConfigurationImage = [&w] { w.BuildConfigurationImage(); };
    c->modes->checkRfBand = [&w] { w.CheckRfBand(); };

    c->store =
        std::make_unique<settings::ui::StoreController>(settings::ui::StoreControls{.UpDown1 = *w.UpDown1,
                                                                                    .CheckBox1 = *w.CheckBox1,
                                                                                    .CheckBox2 = *w.CheckBox2,
                                                                                    .ComboBox10 = *w.ComboBox10,
                                                                                    .Panel15 = *w.Panel15,
                                                                                    .Label41 = *w.Label41,
                                                                                    .SpeedButton4 = *w.SpeedButton4,
                                                                                    .SpeedButton5 = *w.SpeedButton5,
                                                                                    .SpeedButton6 = *w.SpeedButton6,
                                                                                    .SpeedButton7 = *w.SpeedButton7,
                                                                                    .SpeedButton13 = *w.SpeedButton13,
                                                                                    .SpeedButton14 = *w.SpeedButton14,
                                                                                    .SpeedButton15 = *w.SpeedButton15,
                                                                                    .SpeedButton16 = *w.SpeedButton16,
                                                                                    .SpeedButton17 = *w.SpeedButton17,
                                                                                    .moduleGroup = *w.moduleGroup},
                                                        w.state(), w.prompts());
    c->store->useQvNet = [&w] { w.Use_QV_Net_jelolo(); };

    c->sampling =
        std::make_unique<ts::ui::SamplingController>(ts::ui::SamplingControls{.window = w,
                                                                              .Panel8 = *w.Panel8,
                                                                              .Label18 = *w.Label18,
                                                                              .Label19 = *w.Label19,
                                                                              .Label20 = *w.Label20,
                                                                              .Label22 = *w.Label22,
                                                                              .Label41 = *w.Label41,
                                                                              .Button10 = *w.Button10,
                                                                              .Memo1 = *w.Memo1,
                                                                              .Memo2 = *w.Memo2,
                                                                              .ComboBox2 = *w.ComboBox2,
                                                                              .ComboBox4 = *w.ComboBox4,
                                                                              .SpeedButton5 = *w.SpeedButton5,
                                                                              .SpeedButton6 = *w.SpeedButton6,
                                                                              .SpeedButton7 = *w.SpeedButton7,
                                                                              .SpeedButton10 = *w.SpeedButton10},
                                                     w.state(), w.windows());
    c->sampling->stopRepeatedReading = [&w] { w.stopRepeatedReading(); };
    c->sampling->applyAddress = [&w] { w.UpDown_IP_Address_Lepteto(); };

    c->menus = std::make_unique<auxiliary::ui::MenusController>(
        auxiliary::ui::MenuControls{.window = w, .Label41 = *w.Label41, .English1 = *w.English1, .Magyar1 = *w.Magyar1},
        w.state(), w.windows());

    return c;
}

} // namespace tervane::app
