// A datagram arriving at the simulated controller: classified and handled by the device
// model exactly as the simulator's socket loop does.
#include "FuzzSupport.h"
#include "sim/DeviceModel.h"
#include "sim/SimRequest.h"

#include <span>

using namespace tervane::sim;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DeviceModel model(SimOptions{});
    const std::span<const std::uint8_t> datagram(data, size);
    const SimRequest request = classifyRequest(datagram);
    FUZZ_CHECK(requestKindName(request.kind) != nullptr);
    (void)model.handle(request, datagram);
    return 0;
}
