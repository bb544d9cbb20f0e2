// The three exports. Each one ends in a catch-all: no exception leaves the library.

#include "Rivulet.h"

#include "Reception.h"
#include "SystemError.h"

#include <cerrno>
#include <memory>
#include <new>
#include <system_error>

namespace {

using tervane::rivulet::Reception;
using tervane::rivulet::SystemError;

// One reception per process; only the caller's thread touches this pointer.
std::unique_ptr<Reception> g_reception;

// Returned by startReceive while g_reception is set; the running reception is left as it is.
constexpr std::int32_t kAlreadyRunning = 1;
constexpr std::int32_t kNoData = 0;

} // namespace

extern "C" RIVULET_EXPORT int32_t startReceive(uint32_t address, uint32_t port, uint32_t slotSize, uint32_t slotCount,
                                               uint32_t timeLimitMs) {
    try {
        if (g_reception) return kAlreadyRunning;
        // Only the low 16 bits of port are used, so 65536 + 80 binds port 80. If the Reception
        // constructor throws, make_unique never finishes and g_reception stays empty.
        g_reception = std::make_unique<Reception>(address, static_cast<uint16_t>(port & 0xFFFF), slotSize, slotCount,
                                                  timeLimitMs);
        return 0;
    } catch (const SystemError& e) {
        return e.resultCode();
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    } catch (const std::system_error& e) {
        // A std::system_error from the standard library gives its code, cut to 16 bits like
        // SystemError::resultCode().
        return e.code().value() & 0xFFFF;
    } catch (...) {
        return EIO;
    }
}

extern "C" RIVULET_EXPORT int32_t receive(uint8_t* destination, uint32_t capacity, uint32_t waitMs) {
    try {
        // A null destination is accepted only with capacity 0. Such a call still takes the oldest
        // datagram off the ring and returns 0.
        if (!g_reception || (destination == nullptr && capacity != 0)) return kNoData;
        return g_reception->receive(destination, capacity, waitMs);
    } catch (...) {
        // Any failure, such as an unreadable clock, reaches the caller as no data.
        return kNoData;
    }
}

extern "C" RIVULET_EXPORT int32_t stopReceive(void) {
    try {
        // Resetting an empty pointer does nothing, so a stop with nothing running returns 0.
        // Otherwise the Reception destructor stops and joins the receive thread.
        g_reception.reset();
        return 0;
    } catch (const SystemError& e) {
        return e.resultCode();
    } catch (...) {
        return EIO;
    }
}
