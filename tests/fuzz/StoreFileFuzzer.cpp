// The settings store as the loader reads it: any bytes give values in their ranges, and what
// a later save writes reads back as the same sets.
#include "FuzzSupport.h"
#include "settings/StoreFile.h"

#include <span>

using namespace tervane::settings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StoreFile store;
    decodeStoreFile(std::span(data, size), store);
    for (int m = 1; m <= kModuleCount; ++m) {
        FUZZ_CHECK(store.userFrequency.selected(m) >= 0 && store.userFrequency.selected(m) < kMemoryCount);
        FUZZ_CHECK(store.channelTable.selected(m) >= 0 && store.channelTable.selected(m) < kMemoryCount);
        for (int n = 0; n < kMemoryCount; ++n)
            FUZZ_CHECK(store.userFrequency.comments.comment(m, n).size() <= kCommentMaxLength);
    }
    FUZZ_CHECK(store.items.addressOctet >= 0 && store.items.addressOctet <= kMaxAddressOctet);
    FUZZ_CHECK(store.items.currentModule >= 1 && store.items.currentModule <= kModuleCount);

    const std::vector<std::uint8_t> saved = encodeStoreFile(store);
    FUZZ_CHECK(saved.size() == kStoreFileSize);
    StoreFile again;
    decodeStoreFile(saved, again);
    FUZZ_CHECK(again.userFrequency == store.userFrequency);
    FUZZ_CHECK(again.channelTable == store.channelTable);
    return 0;
}
