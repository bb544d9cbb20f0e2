/*
 * Schedules one Query per octet of a checked range and tracks each target through waiting, in
 * flight, answered, given up or failed, moved only by the times the caller passes in. due sends
 * while in-flight places are free, expire turns ended waits into give-ups, answer records devices,
 * late ones included, and finished waits out the late grace after the last give-up. due, answer
 * and finished each expire first, so the state is current before they act.
 */
#include "link/DiscoverySweep.h"

#include "link/ControllerAddress.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace tervane::link {

namespace {
constexpr int kOctetMax = 255;
constexpr std::size_t kOctetDigitsMax = 3;
constexpr int kPrefixOctets = 3;

// A decimal octet 0..255 of one to three digits; nothing else (no sign, no blanks).
std::optional<int> parseOctet(std::string_view text) {
    // Only one to three ASCII digits pass, so signs and blanks are refused; leading zeros are
    // allowed ("007" gives 7), and the test below refuses 256..999.
    if (text.empty() || text.size() > kOctetDigitsMax ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > kOctetMax) return std::nullopt;
    return value;
}
} // namespace

std::optional<std::string> normalizeDiscoveryPrefix(std::string_view text) {
    if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    std::string normal;
    for (int i = 0; i < kPrefixOctets; ++i) {
        const std::size_t dot = text.find('.');
        const bool last = i + 1 == kPrefixOctets;
        if (last != (dot == std::string_view::npos)) return std::nullopt;
        const auto octet = parseOctet(text.substr(0, dot));
        if (!octet) return std::nullopt;
        normal += std::to_string(*octet) + '.';
        if (!last) text.remove_prefix(dot + 1);
    }
    return normal;
}

// The typed prefix is returned as typed; the sweep's constructor normalizes it.
std::string windowDiscoveryPrefix(bool qvNetChecked, std::string_view typedPrefix) {
    return std::string(qvNetChecked ? kFixedControllerPrefix : typedPrefix);
}

// The checks run prefix, bounds, then order, so only the first problem is reported; from equal to
// to is a one-address sweep.
std::string checkDiscoveryRange(const DiscoveryRange& range) {
    if (!normalizeDiscoveryPrefix(range.prefix))
        return "\"" + range.prefix + "\" is not a prefix of three dotted octets such as 127.0.0.";
    if (range.from < 0 || range.from > kOctetMax || range.to < 0 || range.to > kOctetMax)
        return "the range " + std::to_string(range.from) + ".." + std::to_string(range.to) + " is outside 0..255";
    if (range.from > range.to)
        return "the range starts at " + std::to_string(range.from) + ", after its end " + std::to_string(range.to);
    return {};
}

DiscoverySweep::DiscoverySweep(DiscoveryRange range, DiscoveryTimings timings)
    : m_range(std::move(range)), m_timings(timings) {
    // Normalizing lets indexOf match the form the addresses are built from. There is one target
    // per octet, 254 for the default 1..254; a bad range leaves none, so due sends nothing and
    // finished is true at once.
    if (const auto normal = normalizeDiscoveryPrefix(m_range.prefix)) m_range.prefix = *normal;
    // A range that does not check out sweeps nothing rather than something unintended.
    if (checkDiscoveryRange(m_range).empty()) m_targets.resize(static_cast<std::size_t>(m_range.to - m_range.from + 1));
    // At least one place is kept, otherwise the loop in due could never send.
    m_timings.inFlight = std::max(1, m_timings.inFlight);
}

std::optional<std::size_t> DiscoverySweep::indexOf(std::string_view address) const {
    if (address.substr(0, m_range.prefix.size()) != m_range.prefix) return std::nullopt;
    const auto octet = parseOctet(address.substr(m_range.prefix.size()));
    if (!octet || *octet < m_range.from || *octet > m_range.to) return std::nullopt;
    return static_cast<std::size_t>(*octet - m_range.from);
}

void DiscoverySweep::expire(std::int64_t nowMs) {
    for (Target& t : m_targets) {
        if (t.state == TargetState::InFlight && nowMs >= t.sentMs + m_timings.waitMs) {
            t.state = TargetState::GivenUp;
            --m_inFlight;
            // The give-up time is when the wait ended, not nowMs, so the grace is measured from
            // it: sent at 0 with a 500 ms wait and expired at 730, the grace still ends at 1000.
            m_lastGiveUpMs = std::max(m_lastGiveUpMs, t.sentMs + m_timings.waitMs);
        }
    }
}

std::vector<std::string> DiscoverySweep::due(std::int64_t nowMs) {
    expire(nowMs);
    std::vector<std::string> out;
    // Expiring first frees places held by ended waits; targets go out in octet order until the
    // range is used up or every place is taken.
    while (m_next < m_targets.size() && m_inFlight < m_timings.inFlight) {
        Target& t = m_targets[m_next];
        t.state = TargetState::InFlight;
        t.sentMs = nowMs;
        ++m_inFlight;
        ++m_asked;
        out.push_back(m_range.prefix + std::to_string(m_range.from + static_cast<int>(m_next)));
        ++m_next;
    }
    return out;
}

void DiscoverySweep::sendFailed(std::string_view address, std::string_view reason) {
    const auto index = indexOf(address);
    // Only a target still in flight changes, so a repeated or unknown failure neither frees a
    // second place nor counts twice; only the first failure's text is kept.
    if (!index || m_targets[*index].state != TargetState::InFlight) return;
    m_targets[*index].state = TargetState::SendFailed;
    --m_inFlight;
    if (m_sendFailures++ == 0) m_firstSendError = std::string(address) + ": " + std::string(reason);
}

bool DiscoverySweep::answer(std::string_view fromAddress, std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
    // Expiring first makes an answer arriving at or after its wait's end count as late.
    expire(nowMs);
    const auto index = indexOf(fromAddress);
    if (!index) return false;
    Target& t = m_targets[*index];
    // Targets never asked, already answered or failed are refused; a given-up target is still
    // taken and marked late, which is why finished waits out the grace.
    if (t.state != TargetState::InFlight && t.state != TargetState::GivenUp) return false;
    DiscoveredDevice d;
    d.octet = m_range.from + static_cast<int>(*index);
    d.address = m_range.prefix + std::to_string(d.octet);
    d.size = bytes.size();
    d.reply = parseStatusReply(bytes);
    d.knownHead = d.reply.knownHead;
    d.late = t.state == TargetState::GivenUp;
    d.answerMs = nowMs - t.sentMs;
    // A given-up target's place was already freed in expire, so only one still in flight frees it
    // here.
    if (t.state == TargetState::InFlight) --m_inFlight;
    t.state = TargetState::Answered;
    t.device = d;
    return true;
}

bool DiscoverySweep::finished(std::int64_t nowMs) {
    expire(nowMs);
    if (m_next < m_targets.size() || m_inFlight > 0) return false;
    // Once all are sent and none is in flight, the sweep ends at once if nothing was given up,
    // otherwise lateGraceMs after the last wait ended.
    return m_lastGiveUpMs < 0 || nowMs >= m_lastGiveUpMs + m_timings.lateGraceMs;
}

std::int64_t DiscoverySweep::nextEventMs(std::int64_t nowMs) const {
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    for (const Target& t : m_targets)
        if (t.state == TargetState::InFlight) next = std::min(next, t.sentMs + m_timings.waitMs);
    // The grace end counts only once nothing is in flight, as in finished. The result is never
    // earlier than nowMs and stays the int64 maximum when no wait or grace is pending.
    if (m_inFlight == 0 && m_lastGiveUpMs >= 0) next = std::min(next, m_lastGiveUpMs + m_timings.lateGraceMs);
    return std::max(next, nowMs);
}

std::vector<DiscoveredDevice> DiscoverySweep::devices() const {
    std::vector<DiscoveredDevice> out; // targets are in address order already
    for (const Target& t : m_targets)
        if (t.device) out.push_back(*t.device);
    return out;
}

} // namespace tervane::link
