/*
 * Builds every controller of the main window in one place, hands each one a bundle of references
 * to the window's widgets along with the window's state, and wires their callbacks to one another.
 * Construction runs in this order: link, type adaptation, image, readback, calibration, editors,
 * modes, store, sampling, menus. Readback needs type adaptation and image, and modes needs
 * editors. Callbacks that reach controllers built later go through a raw pointer to the
 * Controllers object and look up the member only when they run, so none of them may fire before
 * buildControllers returns. Several callbacks hold the window by reference, so the window must
 * outlive the returned object.
 */
#include "app/ui/Controllers.h"

#include "app/ui/Forms.h"
#include "app/ui/TFormQ.h"
#include "app/ui/WindowState.h"
#include "auxiliary/ui/TAboutBox.h"
#include "link/ui/VerifiedProgramming.h"
#include "monitor/ui/MonitorHistoryRecorder.h"

#include <QFrame>
#include <QLabel>

namespace tervane::app {

// Every widget pointer the bundles dereference must already be set on the window; a null one would
// be dereferenced during construction.
std::unique_ptr<Controllers> buildControllers(TFormQ& window) {
    // Heap-allocated, so its address stays fixed when the unique_ptr is moved out on return; the
    // all pointer relies on that.
    auto c = std::make_unique<Controllers>();
    // Calls into controllers built later go through this; they exist by the time any is made.
    Controllers* const all = c.get();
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
    // The controls bundle above uses designated initializers, which C++20 requires in member
    // declaration order, so a new field must be placed where the struct declares it. The link is
    // built first and gets the verifiedProgramming object made from the window.
    c->link = std::make_unique<link::ui::LinkController>(linkControls, window.state(), window.windows(),
                                                         link::ui::verifiedProgramming(window));
    // Local alias used only for the callback assignments that follow.
    link::ui::LinkController& linkController = *c->link;
    // describeReportedType and adaptToReportedRow go to the type adaptation, wired below.
    linkController.showControllerVersion = [&window](const QString& text) {
        // If the About box has not been created, the version text is dropped rather than kept for
        // later.
        if (auxiliary::TAboutBox* about = window.windows().AboutBox) about->Label5->setText(text);
    };
    // all->editors is looked up only when the callback runs; editors is built further down, so
    // this must not fire during construction.
    linkController.showCurrentMemory = [all] { all->editors->showMemory(); };
    // Defers to the image controller, which is built after the link.
    linkController.buildConfigurationImage = [all] { all->image->BuildConfigurationImage(); };
    // A read-back answer is handed to the readback controller for decoding.
    linkController.onReadbackArrived = [all] { all->readback->DecodeReadback(); };
    // The window is captured by reference, so it must outlive the link controller.
    linkController.onReadingJudged = [&window](std::int64_t answerLength) {
        // Forwards the answer length to the monitor's history of repeated readings.
        monitor::ui::recordRepeatedReading(window, answerLength);
    };
    // The switch itself belongs to the modes controller, built near the end and reached through
    // all.
    linkController.onModeSwitchDue = [all] { all->modes->modeSwitch(); };

    // ---- device type, configuration image, read-back, calibration ----
    c->typeAdaptation = std::make_unique<ui::TypeAdaptationController>(
        ui::TypeAdaptationControls{.ComboBox10 = *window.ComboBox10,
                                   .viewTypeItems = window.viewTypeItems,
                                   .PCRCorrector1 = *window.PCRCorrector1,
                                   .Label45 = *window.Label45,
                                   .Panel15 = *window.Panel15,
                                   .Memo1 = *window.Memo1,
                                   .Button4 = *window.Button4,
                                   .SpeedButton4 = *window.SpeedButton4,
                                   .SpeedButton5 = *window.SpeedButton5,
                                   .SpeedButton6 = *window.SpeedButton6,
                                   .SpeedButton7 = *window.SpeedButton7,
                                   .moduleGroup = *window.moduleGroup,
                                   .SpeedButton13 = *window.SpeedButton13,
                                   .SpeedButton14 = *window.SpeedButton14,
                                   .SpeedButton15 = *window.SpeedButton15,
                                   .SpeedButton16 = *window.SpeedButton16,
                                   .SpeedButton17 = *window.SpeedButton17,
                                   .SpeedButton2 = *window.SpeedButton2,
                                   .Edit2 = *window.Edit2,
                                   .Edit3 = *window.Edit3,
                                   .GroupBox4 = *window.GroupBox4,
                                   .Panel1 = *window.Panel1,
                                   .Label29 = *window.Label29,
                                   .Label35 = *window.Label35,
                                   .SpeedButton23 = *window.SpeedButton23,
                                   .SpeedButton24 = *window.SpeedButton24,
                                   .Label17 = *window.Label17,
                                   .Label18 = *window.Label18,
                                   .Label19 = *window.Label19,
                                   .Label20 = *window.Label20,
                                   .Label22 = *window.Label22,
                                   .Label24 = *window.Label24,
                                   .Panel8 = *window.Panel8,
                                   .Label42 = *window.Label42,
                                   .Button2 = *window.Button2,
                                   .Button3 = *window.Button3},
        window.state());
    // The image controller takes no other controller at construction, so it can follow type
    // adaptation directly; readback below takes a reference to it.
    c->image =
        std::make_unique<config::ui::ImageController>(config::ui::ImageControls{.ComboBox1 = *window.ComboBox1,
                                                                                .ComboBox10 = *window.ComboBox10,
                                                                                .Edit3 = *window.Edit3,
                                                                                .Button4 = *window.Button4,
                                                                                .SpeedButton2 = *window.SpeedButton2,
                                                                                .SpeedButton20 = *window.SpeedButton20,
                                                                                .UpDown2 = *window.UpDown2,
                                                                                .SwitchedOn1 = *window.SwitchedOn1,
                                                                                .SpeedButton24 = *window.SpeedButton24,
                                                                                .CheckBox2 = *window.CheckBox2},
                                                      window.state(), window.windows());
    // Takes references to typeAdaptation and image, so both must already be built; placed earlier,
    // it would dereference an empty unique_ptr.
    c->readback = std::make_unique<config::ui::ReadbackController>(
        config::ui::ReadbackControls{.window = window,
                                     .Memo2 = *window.Memo2,
                                     .Panel11 = *window.Panel11,
                                     .Label41 = *window.Label41,
                                     .ComboBox10 = *window.ComboBox10,
                                     .Label45 = *window.Label45,
                                     .Panel15 = *window.Panel15,
                                     .SpeedButton4 = *window.SpeedButton4,
                                     .SpeedButton5 = *window.SpeedButton5,
                                     .SpeedButton6 = *window.SpeedButton6,
                                     .SpeedButton7 = *window.SpeedButton7,
                                     .moduleGroup = *window.moduleGroup,
                                     .Label32 = *window.Label32,
                                     .Gauge2 = *window.Gauge2,
                                     .UpDown2 = *window.UpDown2,
                                     .Label30 = *window.Label30,
                                     .Gauge1 = *window.Gauge1,
                                     .SpeedButton12 = *window.SpeedButton12,
                                     .SpeedButton20 = *window.SpeedButton20,
                                     .rfOutputGroup = *window.rfOutputGroup,
                                     .ComboBox2 = *window.ComboBox2,
                                     .ComboBox3 = *window.ComboBox3,
                                     .ComboBox6 = *window.ComboBox6,
                                     .ComboBox7 = *window.ComboBox7,
                                     .ComboBox8 = *window.ComboBox8,
                                     .ComboBox9 = *window.ComboBox9,
                                     .Label33 = *window.Label33,
                                     .ComboBox4 = *window.ComboBox4,
                                     .SpeedButton10 = *window.SpeedButton10,
                                     .SpeedButton11 = *window.SpeedButton11,
                                     .inserterGroup = *window.inserterGroup,
                                     .SpeedButton9 = *window.SpeedButton9,
                                     .SpeedButton8 = *window.SpeedButton8,
                                     .removerGroup = *window.removerGroup,
                                     .SpeedButton24 = *window.SpeedButton24,
                                     .SpeedButton23 = *window.SpeedButton23,
                                     .pcrGroup = *window.pcrGroup,
                                     .SwitchedOn1 = *window.SwitchedOn1,
                                     .SwitchedOff1 = *window.SwitchedOff1,
                                     .Label26 = *window.Label26,
                                     .Label27 = *window.Label27,
                                     .Panel1 = *window.Panel1,
                                     .ComboBox5 = *window.ComboBox5,
                                     .ComboBox1 = *window.ComboBox1,
                                     .Edit2 = *window.Edit2,
                                     .Edit3 = *window.Edit3,
                                     .SpeedButton22 = *window.SpeedButton22},
        window.state(), window.windows(), window.prompts(), *c->typeAdaptation, *c->image);
    // ComboBox10 is handed to the link, type adaptation, image, readback, calibration, editors,
    // modes and store, so any change to how the type combo behaves affects all of them.
    c->calibration = std::make_unique<calibration::ui::CalibrationController>(
        calibration::ui::CalibrationControls{
            .window = window, .Label41 = *window.Label41, .ComboBox10 = *window.ComboBox10},
        window.state(), window.windows());
    // Captures the raw image pointer at wiring time rather than going through all; this is valid
    // because image is already built, but it would go stale if c->image were ever replaced.
    c->typeAdaptation->checkRfBand = [image = c->image.get()] { image->CheckRfBand(); };
    // From here on, type codes reported by the link reach the type adaptation; until this
    // assignment the link has no handler for them.
    c->link->describeReportedType = [types = c->typeAdaptation.get()](int code) { types->describeType(code); };
    // Rows reported by the link are passed on to adaptToReportedRow.
    c->link->adaptToReportedRow = [types = c->typeAdaptation.get()](int row) { types->adaptToReportedRow(row); };
    // Type adaptation, readback and calibration share the same memory-view refresh, each reached
    // through all because editors does not exist yet.
    c->typeAdaptation->showMemory = [all] { all->editors->showMemory(); };
    c->readback->showMemory = [all] { all->editors->showMemory(); };
    // The link pointer is captured directly because the link already exists.
    c->readback->stopRepeatedReading = [link = c->link.get()] { link->stopRepeatedReading(); };
    c->calibration->showMemory = [all] { all->editors->showMemory(); };
    // Calibration asks the link to send its read request through this callback.
    c->calibration->sendReadData = [link = c->link.get()] { link->sendReadData(); };

    // ---- editors, modes, settings store, sampling, menus ----
    TFormQ& w = window;
    // Editors is built after every controller whose callbacks reach it through all, and before
    // modes, which takes it by reference.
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
    // Goes through all even though image already exists; the effect matches a direct capture as
    // long as image is not replaced.
    c->editors->checkRfBand = [all] { all->image->CheckRfBand(); };

    // Modes takes the editors controller and the window itself by reference, so both must outlive
    // it.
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
    // The modes controller drives the link through these three callbacks: stopping repeated
    // reading, the LED, and sending load data.
    c->modes->stopRepeatedReading = [link = c->link.get()] { link->stopRepeatedReading(); };
    c->modes->ledOn = [link = c->link.get()] { link->ledOn(); };
    c->modes->sendLoadData = [link = c->link.get()] { link->sendLoadData(); };
    // Both image callbacks resolve image at call time through all.
    c->modes->buildConfigurationImage = [all] { all->image->BuildConfigurationImage(); };
    c->modes->checkRfBand = [all] { all->image->CheckRfBand(); };

    // Besides the window state, the store controller takes the window's prompts.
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
    // The store reaches the link only through this callback.
    c->store->useQvNet = [all] { all->link->Use_QV_Net_jelolo(); };

    // Sampling gets the window itself plus a subset of its labels, buttons, combos and memos.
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
    // Repeated reading is stopped through the link pointer captured at wiring time.
    c->sampling->stopRepeatedReading = [link = c->link.get()] { link->stopRepeatedReading(); };
    // Sampling's address step is handed to the link controller, looked up through all.
    c->sampling->applyAddress = [all] { all->link->UpDown_IP_Address_Lepteto(); };

    // Menus come last and need nothing from the other controllers.
    c->menus = std::make_unique<auxiliary::ui::MenusController>(
        auxiliary::ui::MenuControls{.window = w, .Label41 = *w.Label41, .English1 = *w.English1, .Magyar1 = *w.Magyar1},
        w.state(), w.windows());

    // Ownership of every controller passes to the caller, and the heap object does not move, so
    // the all pointer inside the callbacks stays valid for as long as the returned object lives.
    return c;
}

} // namespace tervane::app
