/*
 * Builds the controller address text and its label from the "QV-Net" choice, a prefix and an
 * octet.
 */
#include "link/ControllerAddress.h"

namespace tervane::link {

std::string composeControllerAddress(bool qvNetChecked, std::string_view userPrefix, int octet) {
    std::string address(qvNetChecked ? kFixedControllerPrefix : userPrefix);
    address += std::to_string(octet);
    return address;
}

std::string addressLabelText(bool qvNetChecked, std::string_view address) {
    return std::string(qvNetChecked ? "IP Address:   " : "IP Address: ") + std::string(address);
}

} // namespace tervane::link
