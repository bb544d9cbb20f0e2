#pragma once
// The controller's command datagrams, written by hand from its command table (never produced
// by the builders under test): the head "QV-Net", the command bytes, the command's text.

#include "support/Bytes.h"

namespace tervane::testsupport {

inline Bytes queryRequest() { return ascii("QV-Net"); }
inline Bytes resetRequest() { return concat({ascii("QV-Net"), {0xFF, 0x00}, ascii("Reset  RQV")}); }
// The input selector takes two datagrams: the mask with 00 00, then the mask with FF FF.
inline Bytes selectStep1(std::uint8_t mask) {
    return concat({ascii("QV-Net"), {0x11, 0x02, mask, 0x00, 0x00}, ascii("SetOut1")});
}
inline Bytes selectStep2(std::uint8_t mask) {
    return concat({ascii("QV-Net"), {0x11, 0x01, mask, 0xFF, 0xFF}, ascii("SetOut1")});
}
inline Bytes storeRequest() { return concat({ascii("QV-Net"), {0x11, 0x81, 0xFF, 0xFF, 0xFF}, ascii("StoreSe")}); }
inline Bytes tsOffRequest() {
    return concat({ascii("QV-Net"), {0x01, 0x00}, ascii("Donot Send TS"), {0xDD, 0xD5, 0x00, 0x00}});
}
inline Bytes readDataRequest() { return concat({ascii("QV-Net"), {0x09, 0x07}, ascii(" Read Data")}); }
// The stream port goes high byte first.
inline Bytes startSamplingRequest(std::uint16_t streamPort) {
    return concat(
        {ascii("QV-Net"),
         {0x02, 0x00},
         ascii("Send TS to Me"),
         {static_cast<std::uint8_t>(streamPort >> 8), static_cast<std::uint8_t>(streamPort & 0xFF), 0x00, 0x00}});
}
// The 42 bytes before the 1000-byte image of Load Data; the module number is one byte.
inline Bytes loadDataHead(std::uint8_t module) {
    return concat(
        {ascii("QV-Net"), {0x18, 0x07}, ascii(" Load Data"), ascii("E5"), {module}, ascii(" QAM  modulator - pgm")});
}
inline Bytes stopSamplingRequest() { return concat({ascii("QV-Net"), {0x01, 0x00}, ascii("Do not Send TS   ")}); }

} // namespace tervane::testsupport
