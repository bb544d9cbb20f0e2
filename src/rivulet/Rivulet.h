/* Rivulet: receives a fast UDP stream on a local port into a ring of preallocated slots
 * on its own thread and hands the datagrams to one caller thread, in arrival order.
 *
 * Calling order: startReceive, any number of receive, stopReceive; then a new
 * startReceive may follow. All three are called from one thread, never concurrently.
 * One reception per process at a time. No memory changes owner across these calls. */
#ifndef TERVANE_RIVULET_H
#define TERVANE_RIVULET_H

#include <stdint.h>

#if defined(RIVULET_BUILDING_LIBRARY)
#define RIVULET_EXPORT __attribute__((visibility("default")))
#else
#define RIVULET_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* No time limit for startReceive, infinite wait for receive. */
#define RIVULET_INFINITE 0xFFFFFFFFu

/* address: IPv4 in network byte order (0 = any interface); port: low 16 bits, host order
 * (0 = any free port). Returns 0 started, 1 a reception is already running (nothing
 * changed), otherwise the errno of the failed step (EINVAL for a zero slot size or
 * slot count, ENOMEM when the ring cannot be allocated). Nothing is left behind on failure. */
RIVULET_EXPORT int32_t startReceive(uint32_t address, uint32_t port, uint32_t slotSize, uint32_t slotCount,
                                    uint32_t timeLimitMs);

/* Copies the oldest datagram not yet taken into destination, at most capacity bytes (the
 * rest of a longer datagram is dropped). Returns the bytes copied (> 0); 0 when nothing
 * arrived within waitMs (RIVULET_INFINITE waits without end), on a failure or when no
 * reception runs; -1 once more than timeLimitMs have passed since startReceive, even
 * when datagrams are still waiting. */
RIVULET_EXPORT int32_t receive(uint8_t* destination, uint32_t capacity, uint32_t waitMs);

/* Ends the reception, also while the receive thread is blocked, and frees everything.
 * Returns 0 (also when nothing runs), or the errno of a failure. */
RIVULET_EXPORT int32_t stopReceive(void);

#ifdef __cplusplus
}
#endif

#endif
