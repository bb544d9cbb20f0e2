#pragma once
// Device discovery: Query to every address of one /24 range, a bounded number at a time, from
// one local port. The sweep decides only what to send when and what an answer means; the
// caller owns the socket and the clock, so the logic runs without sockets in tests.
// Times are milliseconds on any monotonic clock the caller chooses.

#include "link/StatusReply.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::link {

inline constexpr int kDiscoveryWaitMs = 500;      // as long as the window's Query waits
inline constexpr int kDiscoveryInFlight = 32;     // Queries awaiting an answer at any time
inline constexpr int kDiscoveryLateGraceMs = 500; // how long late answers are still listened for
inline constexpr int kDiscoveryFirstOctet = 1;
inline constexpr int kDiscoveryLastOctet = 254;

// "A.B.C." from "A.B.C." or "A.B.C": three decimal octets 0..255. Empty for anything else.
std::optional<std::string> normalizeDiscoveryPrefix(std::string_view text);
// The prefix the window's address controls use: the fixed controller prefix while "QV-Net" is
// checked, otherwise the typed one.
std::string windowDiscoveryPrefix(bool qvNetChecked, std::string_view typedPrefix);

struct DiscoveryRange {
    std::string prefix; // "A.B.C."
    int from = kDiscoveryFirstOctet;
    int to = kDiscoveryLastOctet;
};
// Why a range cannot be swept (prefix, octets 0..255, from <= to); empty when it can.
std::string checkDiscoveryRange(const DiscoveryRange& range);

struct DiscoveredDevice {
    int octet = 0;
    std::string address;
    bool knownHead = false;    // false: "Unknown Message !", the fields below mean nothing
    bool late = false;         // arrived after its Query's wait ended
    std::size_t size = 0;      // bytes of the answer
    StatusReply reply;         // read from the answer alone (short answers read as zeros)
    std::int64_t answerMs = 0; // from its Query's send to its arrival
};

struct DiscoveryTimings {
    int waitMs = kDiscoveryWaitMs;
    int inFlight = kDiscoveryInFlight;
    int lateGraceMs = kDiscoveryLateGraceMs;
};

class DiscoverySweep {
public:
    DiscoverySweep(DiscoveryRange range, DiscoveryTimings timings = {});

    // Addresses whose Query is to be sent now, never more than the free in-flight places. The
    // sweep counts each one as sent at nowMs.
    std::vector<std::string> due(std::int64_t nowMs);
    // The send to this address failed: it takes no place and gets no answer.
    void sendFailed(std::string_view address, std::string_view reason);
    // One datagram arrived from this address. Answers from outside the range, to addresses
    // not yet asked, and repeated answers are ignored (false).
    bool answer(std::string_view fromAddress, std::span<const std::uint8_t> bytes, std::int64_t nowMs);

    // True once every address was asked and every Query answered, or given up and the late
    // grace has passed.
    bool finished(std::int64_t nowMs);
    // When something next changes without an answer (a wait ending, the end of the grace).
    std::int64_t nextEventMs(std::int64_t nowMs) const;

    // Every answering address, sorted by address.
    std::vector<DiscoveredDevice> devices() const;
    std::size_t sendFailures() const { return m_sendFailures; }
    const std::string& firstSendError() const { return m_firstSendError; }
    std::size_t asked() const { return m_asked; }
    const DiscoveryRange& range() const { return m_range; }

private:
    enum class TargetState { Waiting, InFlight, Answered, GivenUp, SendFailed };
    struct Target {
        TargetState state = TargetState::Waiting;
        std::int64_t sentMs = 0;
        std::optional<DiscoveredDevice> device;
    };
    std::optional<std::size_t> indexOf(std::string_view address) const;
    void expire(std::int64_t nowMs);

    DiscoveryRange m_range;
    DiscoveryTimings m_timings;
    std::vector<Target> m_targets;
    std::size_t m_next = 0; // first target not yet asked
    std::size_t m_asked = 0;
    int m_inFlight = 0;
    std::int64_t m_lastGiveUpMs = -1; // -1: nothing was given up
    std::size_t m_sendFailures = 0;
    std::string m_firstSendError;
};

} // namespace tervane::link
