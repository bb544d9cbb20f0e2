/*
 * Hands the sampling-answer wait to the socket module's device session.
 */
#include "ts/ui/SamplingHandshake.h"

#include "link/ui/TFormRA.h"

namespace tervane::ts::ui {

bool waitForSamplingAnswer(link::TFormRA& socketModule, int timeoutMs) {
    return socketModule.session().waitForSamplingAnswer(timeoutMs);
}

} // namespace tervane::ts::ui
