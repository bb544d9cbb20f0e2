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
    c->modes->stopRepeatedReading = [&w] { w.stopRepeatedReading(); };
    c->modes->ledOn = [&w] { w.ledOn(); };
    c->modes->sendLoadData = [&w] { w.sendLoadData(); };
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
    c->sampling->stopRepeatedReading = [&w] { w.stopRepeatedReading(); };
    c->sampling->applyAddress = [&w] { w.UpDown_IP_Address_Lepteto(); };

    c->menus = std::make_unique<auxiliary::ui::MenusController>(
        auxiliary::ui::MenuControls{w, *w.Label41, *w.English1, *w.Magyar1}, w.state(), w.windows());

    return c;
}

} // namespace tervane::app
