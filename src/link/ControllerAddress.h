#pragma once
// The controller address: a prefix of three dotted octets plus the octet of the up-down
// control. With the "QV-Net" box checked the prefix is the fixed controller network;
// otherwise it is the user's text, taken unchanged.

#include <cstdint>
#include <string>
#include <string_view>

namespace tervane::link {

inline constexpr std::string_view kFixedControllerPrefix = "10.201.36.";
inline constexpr std::string_view kDefaultUserPrefix = "192.168.1.";
inline constexpr int kDefaultAddressOctet = 101;
inline constexpr std::uint16_t kDefaultControllerPort = 56788; // portCOM
inline constexpr std::uint16_t kDefaultStreamPort = 56789;     // portTS
inline constexpr std::uint16_t kLocalPort = 56789;             // both UDP servers

std::string composeControllerAddress(bool qvNetChecked, std::string_view userPrefix, int octet);

// The text of the address label: three blanks after the colon for the fixed prefix, one otherwise.
std::string addressLabelText(bool qvNetChecked, std::string_view address);

} // namespace tervane::link
