#pragma once
// Texts of the read-back display: number formats, the RF level error lines, the TS input
// labels and the service-information list.

#include "config/ReadbackResult.h"

#include <cstdint>
#include <span>
#include <string>

namespace tervane::config::readback {

// "##0.0" and "#######0": halves round away from zero, as the window's formatter does.
std::string formatOneDecimal(double value);
std::string formatWhole(double value);

void addRfLevelErrorLines(std::uint8_t code, ReadbackResult& out);
void setTsLabels(std::uint8_t state, bool inserterOn, ReadbackResult& out);
// The list from " Read QAM Modulator settings" to the date of the last saving.
void addServiceLines(std::span<const std::uint8_t> block, ReadbackResult& out);

} // namespace tervane::config::readback
