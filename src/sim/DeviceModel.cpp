/*
 * Keeps two settings blocks per module: the programmed ones that Read Data reports and the kept
 * ones a reset falls back to. handle() maps each request to an answer and an effect. Most requests
 * just get the status reply. Load Data writes the programmed block, and with the store operation
 * the kept one too. Read Data advances the drift walk, if any, before building the read-back.
 */
#include "sim/DeviceModel.h"

#include "common/ByteWriter.h"

#include <algorithm>

namespace tervane::sim {

DeviceModel::DeviceModel(const SimOptions& options)
    : m_options(options), m_moduleCount(moduleCountForCode(options.typeCode)) {
    m_live.typeIndex = typeIndexForCode(options.typeCode);
    m_live.pcrVariant = options.pcrVariant;
    m_live.packetSize = options.stream.packetSize;
    m_live.firmwareMajor = options.versionMajor;
    m_live.firmwareMinor = options.versionMinor;
    // All four slots, present or not, start from one factory block, and programmed equals kept, so
    // a reset before any Load Data changes nothing.
    const ModuleBlock factory = makeFactoryBlock(m_live.typeIndex, options.pcrVariant);
    m_kept.fill(factory);
    m_programmed = m_kept;
    if (options.drift.enabled) m_drift.emplace(options.drift.seed);
}

DeviceOutcome DeviceModel::handle(const SimRequest& request, std::span<const std::uint8_t> datagram) {
    DeviceOutcome out;
    switch (request.kind) {
    case RequestKind::Query: out.answer = statusReply(); break;
    // Reset builds no answer; the caller acts on the effect alone.
    case RequestKind::Reset:
        reset();
        out.effect = DeviceEffect::Reset;
        break;
    case RequestKind::SelectInputStep1:
        // The first step only announces the new input; the reply still shows the old one.
        out.answer = statusReply();
        break;
    case RequestKind::SelectInputStep2:
        m_inputMask = request.inputMask;
        out.answer = statusReply();
        break;
    case RequestKind::StoreSelector:
        m_storedInputMask = m_inputMask;
        out.answer = statusReply();
        break;
    case RequestKind::TsOff:
        out.answer = statusReply();
        out.effect = DeviceEffect::StopStream;
        break;
    case RequestKind::SendTs:
        out.answer = statusReply(); // 25 bytes, recognised by its length alone
        out.effect = DeviceEffect::StartStream;
        out.streamPort = request.streamPort;
        break;
    case RequestKind::ReadData:
        // The walk advances before the answer is built, so each Read Data reports a fresh step.
        if (m_drift) m_drift->step();
        out.answer = readbackAnswer();
        break;
    case RequestKind::LoadData:
        // A block for a module the device does not have is not acknowledged: an
        // acknowledgement would tell the window that programming succeeded.
        if (applyLoadData(request.module, datagram)) out.answer = std::vector<std::uint8_t>(kProgramAckSize, 0);
        // The acknowledgement is zero apart from the head, the Load Data code bytes and the module
        // number.
        if (out.answer) {
            common::ByteWriter w(*out.answer);
            w.putAscii(kHead);
            (*out.answer)[kCommandCodeOffset] = kLoadDataCode0;
            (*out.answer)[kCommandCodeOffset + 1] = kLoadDataCode1;
            (*out.answer)[kLoadModuleOffset] = static_cast<std::uint8_t>(request.module);
        }
        break;
    case RequestKind::Unknown: break;
    }
    return out;
}

bool DeviceModel::applyLoadData(int module, std::span<const std::uint8_t> datagram) {
    // Module numbers outside 1..m_moduleCount and datagrams of any length other than a Load Data
    // are refused, which leaves them unacknowledged.
    if (module < 1 || module > m_moduleCount || datagram.size() != kLoadDataSize) return false;
    // The datagram carries a whole image: module 3 takes the block starting at kLoadImageOffset +
    // 2 * kModuleBlockSize.
    const std::size_t start = kLoadImageOffset + static_cast<std::size_t>(module - 1) * kModuleBlockSize;
    ModuleBlock incoming{};
    std::copy_n(datagram.begin() + static_cast<std::ptrdiff_t>(start), kModuleBlockSize, incoming.begin());
    const std::uint8_t operation = incoming[block::kOperation];
    // Other operations, such as a read, are acknowledged but change no stored block.
    if (operation != kOperationProgram && operation != kOperationProgramAndStore) return true; // nothing to apply
    // The calibration record is taken before the ignored fields are masked, so --ignore-program
    // does not hold it back.
    takeCalibration(incoming, m_live.calibration);
    const auto index = static_cast<std::size_t>(module - 1);
    // For each ignored field, bits inside the mask keep the old programmed value and the rest come
    // from the request: mask 0x0F, old 0x3A and incoming 0xC5 give 0xCA.
    for (const config::ProgrammedField field : m_options.misbehaviour.ignoredProgramFields)
        for (const config::FieldBits& bits : config::programmedFieldBits(field, m_live.typeIndex))
            incoming[bits.offset] = static_cast<std::uint8_t>((incoming[bits.offset] & ~bits.mask) |
                                                              (m_programmed[index][bits.offset] & bits.mask));
    m_programmed[index] = incoming;
    // Only program-and-store reaches the kept copy, so a plain program is undone by the next
    // reset.
    if (operation == kOperationProgramAndStore) m_kept[index] = incoming;
    return true;
}

void DeviceModel::reset() {
    m_programmed = m_kept;
    m_inputMask = m_storedInputMask;
}

std::vector<std::uint8_t> DeviceModel::statusReply() const {
    std::vector<std::uint8_t> reply(kStatusReplySize, 0);
    common::ByteWriter w(reply);
    w.putAscii(kHead);
    reply[kStatusInputMaskOffset] = m_inputMask;
    w.seek(kStatusTypeCodeOffset);
    w.putUInt16BE(m_options.typeCode);
    w.putUInt16BE(m_options.serial);
    reply[kStatusVersionMajorOffset] = m_options.versionMajor;
    reply[kStatusVersionMinorOffset] = m_options.versionMinor;
    return reply;
}

std::vector<std::uint8_t> DeviceModel::readbackAnswer() const {
    std::vector<std::uint8_t> answer(kReadbackSize, 0);
    // The 25-byte status reply fills the start of the read-back head; the rest of the head stays
    // zero.
    const std::vector<std::uint8_t> head = statusReply(); // the head repeats the identity
    std::copy(head.begin(), head.end(), answer.begin());
    for (int m = 0; m < kModuleCount; ++m) {
        const auto at = static_cast<std::ptrdiff_t>(kReadbackHeadSize + static_cast<std::size_t>(m) * kModuleBlockSize);
        if (m < m_moduleCount) {
            LiveStatus live = m_live;
            // The drift temperature goes in before the block is built; the level and lock overlay
            // comes after, so it wins over the stored settings.
            if (m_drift) live.temperatureC = m_drift->temperatureC(m);
            ModuleBlock b = makeReadbackBlock(m_programmed[static_cast<std::size_t>(m)], live);
            if (m_drift) m_drift->apply(m, live.typeIndex, b);
            std::copy(b.begin(), b.end(), answer.begin() + at);
        } else {
            // An absent module reads as an empty bus: all 0xFF.
            std::fill_n(answer.begin() + at, kModuleBlockSize, kModuleAbsent);
        }
    }
    return answer;
}

std::optional<ModuleBlock> DeviceModel::programmedBlock(int module) const {
    if (module < 1 || module > m_moduleCount) return std::nullopt;
    return m_programmed[static_cast<std::size_t>(module - 1)];
}

std::optional<ModuleBlock> DeviceModel::keptBlock(int module) const {
    if (module < 1 || module > m_moduleCount) return std::nullopt;
    return m_kept[static_cast<std::size_t>(module - 1)];
}

} // namespace tervane::sim
