#pragma once
// The main window's controllers: one per subsystem, each holding the rules of its handlers and
// references to exactly the controls it may write. TFormQ owns them and forwards each handler
// to its controller in one line. They are built in the order below; a controller receives the
// controllers built before it, and where a lower one must reach a higher one (an answer of the
// device ends in a read-back decode) buildControllers wires that call explicitly.

#include "app/ui/TypeAdaptationController.h"
#include "auxiliary/ui/MenusController.h"
#include "calibration/ui/CalibrationController.h"
#include "config/ui/ImageController.h"
#include "config/ui/ReadbackController.h"
#include "link/ui/LinkController.h"
#include "settings/ui/EditorsController.h"
#include "settings/ui/ModesController.h"
#include "settings/ui/StoreController.h"
#include "ts/ui/SamplingController.h"

#include <memory>

namespace tervane::app {

class TFormQ;

struct Controllers {
    // ---- control link ----
    std::unique_ptr<link::ui::LinkController> link;

    // ---- device type, configuration image, read-back, calibration ----
    std::unique_ptr<ui::TypeAdaptationController> typeAdaptation;
    std::unique_ptr<config::ui::ImageController> image;
    std::unique_ptr<config::ui::ReadbackController> readback;
    std::unique_ptr<calibration::ui::CalibrationController> calibration;

    // ---- editors, modes, settings store, sampling, menus ----
    std::unique_ptr<settings::ui::EditorsController> editors;
    std::unique_ptr<settings::ui::ModesController> modes;
    std::unique_ptr<settings::ui::StoreController> store;
    std::unique_ptr<ts::ui::SamplingController> sampling;
    std::unique_ptr<auxiliary::ui::MenusController> menus;
};

// Builds the controllers over the window's controls (which must exist) and wires them.
std::unique_ptr<Controllers> buildControllers(TFormQ& window);

} // namespace tervane::app
