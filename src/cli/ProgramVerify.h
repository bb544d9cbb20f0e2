#pragma once
// Reading a module back after Load Data and comparing it with the block that was sent.
// Shared by program --verify and apply.

#include "cli/ControlLink.h"
#include "config/ProgramVerification.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tervane::cli {

struct ReadBack {
    bool answered = false; // a whole 1032-byte "QV-Net" read-back arrived
    bool localFailure = false;
    bool moduleMissing = false;
    std::string error;               // what went wrong, for the message
    std::vector<std::uint8_t> block; // the module's 250 bytes
    int typeIndex = -1;              // from the block (byte 125, limited to 13)
    bool pcrVariant = false;         // from the block (types 10 and 12, byte 123)
};

// Sends Read Data and returns the module's block of the answer.
ReadBack readModuleBlock(ControlLink& link, int module);

// The type rules of the comparison: the row the image was built for, or the device's own.
config::Verification verifyAgainst(std::span<const std::uint8_t> sentBlock, const ReadBack& readBack, int typeRow,
                                   bool pcrVariant);

nlohmann::ordered_json verificationJson(const config::Verification& verification);

} // namespace tervane::cli
