#pragma once
// The last sample as a transport-stream file: the reassembled stream from its first sync
// byte, whole packets only (188 or 204 bytes, as received), written atomically so a failed
// save leaves an older file as it was.

#include "common/AtomicFile.h"
#include "ts/PacketFormat.h"
#include "ts/SampleReassembly.h"

#include <cstdint>
#include <span>
#include <string>

namespace tervane::ts {

// The bytes the file gets; empty when the sample holds no packets of a known size.
std::span<const std::uint8_t> sampleTsBytes(const ReassembledSample& sample, const PacketFormat& format);

// Fails (nothing written) when the sample holds no packets, or when the file cannot be written.
common::WriteResult writeSampleAsTs(const std::string& path, const ReassembledSample& sample,
                                    const PacketFormat& format);

} // namespace tervane::ts
