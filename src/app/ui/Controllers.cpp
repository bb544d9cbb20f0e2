#include "app/ui/Controllers.h"

#include "app/ui/TFormQ.h"

namespace tervane::app {

std::unique_ptr<Controllers> buildControllers(TFormQ& window) {
    auto c = std::make_unique<Controllers>();
    // ---- control link ----

    // ---- device type, configuration image, read-back, calibration ----

    // ---- editors, modes, settings store, sampling, menus ----

    (void)window;
    return c;
}

} // namespace tervane::app
