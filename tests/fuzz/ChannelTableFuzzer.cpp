// The channel table as the loader reads QAM_ch.ini: names of five bytes, usable ports.
#include "FuzzSupport.h"
#include "settings/ChannelTable.h"

#include <string_view>

using namespace tervane::settings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ChannelTable table = parseChannelTable(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int t = 0; t < kChannelTableCount; ++t)
        for (int n = 1; n <= kChannelCount; ++n) FUZZ_CHECK(table.names[t][n].size() == kChannelNameLength);
    FUZZ_CHECK(table.controllerPort >= 1 && table.controllerPort <= kMaxPort);
    FUZZ_CHECK(table.streamPort >= 1 && table.streamPort <= kMaxPort);
    return 0;
}
