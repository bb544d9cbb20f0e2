#pragma once
// Verified programming: the module block that was sent with Load Data compared, field by
// field, with the block the device reports on the Read Data that follows. Fields are compared
// as the device holds them (its words and codes, decoded as the read-back decoder decodes
// them), so a setting that the device took reads back equal; where the device may quantise
// again (its symbol-rate and frequency words, the RF synthesizer's grid) one step is allowed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::config {

inline constexpr const char* kVerifiedMessage = "Device settings verified.";
inline constexpr const char* kNotVerifiedMessage = "Device settings not verified: the device did not take ";

enum class ProgrammedField {
    RfFrequency,
    Constellation,
    RollOff,
    SymbolRate,
    IfFrequency,
    Spectrum,
    FecMode,
    Interleaving,
    DeburstFifo,
    Inserter,
    Remover,
    NcoFrequency,
    PllFrequency,
    RfLevel,
};

// The command-line key ("rf", "symbolrate", ...) and the operator's name of a field.
std::string_view programmedFieldKey(ProgrammedField field);
std::string_view programmedFieldLabel(ProgrammedField field);
std::optional<ProgrammedField> programmedFieldByKey(std::string_view key);
std::vector<ProgrammedField> allProgrammedFields();

// Where a field lives in a module block: byte offsets with the bits that belong to it.
struct FieldBits {
    std::size_t offset = 0;
    std::uint8_t mask = 0xFF;
};
std::vector<FieldBits> programmedFieldBits(ProgrammedField field, int typeIndex);

struct Difference {
    ProgrammedField field = ProgrammedField::RfFrequency;
    std::string sent;         // "474.250 MHz"
    std::string device;       // "474.000 MHz"
    std::string line() const; // " RF Frequency\tsent 474.250 MHz, device 474.000 MHz"
};

struct Verification {
    std::vector<Difference> differences;
    bool verified() const { return differences.empty(); }
    // "Device settings verified." or one line per difference.
    std::vector<std::string> lines() const;
    // The status line: the verified message, or the not-verified one naming the fields.
    std::string verdict() const;
};

// sentBlock and deviceBlock are 250-byte module blocks (shorter spans compare as zero bytes).
// typeIndex 0..13 chooses the level, synthesizer and NCO/PLL rules; the clock-synthesizer
// models compare the PLL frequency, all others the stuffing divider's NCO frequency. The
// remover is compared only when the inserter was sent on, as it works only behind it.
// The RfLevel code a block carries (type 9: synthesizer bytes 4 and 5; above 9: the half-step
// byte 2; below: byte 2 as the level control's position).
std::int32_t rfLevelOfBlock(std::span<const std::uint8_t> block, int typeIndex);

Verification verifyProgramming(std::span<const std::uint8_t> sentBlock, std::span<const std::uint8_t> deviceBlock,
                               int typeIndex, bool pcrVariant);

} // namespace tervane::config
