/*
 * Verifies a module after programming. When the device acknowledges a Load Data,
 * startAfterAcknowledgement copies that module's 250-byte block from the program image, along with
 * the type row and the variant, and marks a verification pending. Timer4's handler passes the next
 * outcome to finish, which compares the read-back block with the copy through
 * config::verifyProgramming. It writes the resulting lines to Memo1 and the verdict to Label41.
 * verifiedProgramming finds the single object by its name under the form or creates it, and the
 * constructor adds its checkable item to the Device menu that deviceMenu finds or creates.
 */
#include "link/ui/VerifiedProgramming.h"

#include "app/ui/Forms.h"
#include "app/ui/TFormQ.h"
#include "app/ui/WindowHelpers.h"
#include "app/ui/WindowState.h"
#include "config/ImageLayout.h"
#include "config/ProgramVerification.h"
#include "link/ControlExchange.h"
#include "link/ui/TFormRA.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include <algorithm>

namespace tervane::link::ui {

namespace {
// Offset of module 1's block in the read-back. Module m's block starts at 32 + (m - 1) *
// kModuleBlockSize.
constexpr std::size_t kAnswerHeadSize = 32;
const QString kDeviceMenuName = QStringLiteral("Device1");
const QString kVerifierName = QStringLiteral("VerifiedProgramming");
} // namespace

VerifiedProgramming::VerifiedProgramming(app::TFormQ& form) : QObject(&form), m_form(form) {
    setObjectName(kVerifierName);
    m_action = deviceMenu(form)->addAction(QStringLiteral("Verify after Programming"));
    m_action->setObjectName("VerifyafterProgramming1");
    m_action->setCheckable(true);
    // The item starts checked, so verification is on unless the user turns it off.
    m_action->setChecked(true);
}

bool VerifiedProgramming::startAfterAcknowledgement() {
    if (!m_action->isChecked()) return false;
    // The module is clamped to 1..4 so the copy stays inside the image. For example, module 2
    // copies programImage bytes 250 to 499.
    m_module = std::clamp(m_form.state().currentModule, 1, 4);
    const auto start = m_form.state().programImage.begin() + static_cast<std::ptrdiff_t>(m_module - 1) * 250;
    std::copy(start, start + 250, m_sentBlock.begin());
    m_typeRow = m_form.state().typeRow;
    m_pcrVariant = m_form.state().pcrVariant;
    m_pending = true;
    app::memoAddLines(m_form.Memo1, {" ", " Verify Device Settings"});
    return true;
}

void VerifiedProgramming::finish(const ExchangeOutcome& outcome) {
    // Pending is cleared first, so every outcome, including a failed one, ends the verification.
    m_pending = false;
    const link::TFormRA* socketModule = m_form.windows().FormRA;
    if (!socketModule || outcome.verdict != Verdict::Readback) {
        app::memoAdd(m_form.Memo1, QStringLiteral(" Device answer not received !"));
        m_form.Label41->setText(QStringLiteral("Device settings not verified: no read-back !"));
        return;
    }
    const auto bytes = socketModule->replyBuffer.bytes();
    const std::size_t start = kAnswerHeadSize + static_cast<std::size_t>(m_module - 1) * config::kModuleBlockSize;
    // Start and length are clamped to the answer's size. For example, with a 20-byte answer, start
    // becomes 20 and the length becomes 0, so a short answer yields a short or empty block instead
    // of a read past the end.
    const auto device = bytes.subspan(std::min(start, bytes.size()),
                                      std::min(config::kModuleBlockSize, bytes.size() - std::min(start, bytes.size())));
    // The type row saved at start is used when it lies in 0..13. Otherwise the type comes from the
    // device block's calibration type byte, capped at 13, and is 0 when the block is too short to
    // hold that byte.
    const bool rowKnown = m_typeRow >= 0 && m_typeRow <= 13;
    const int type = rowKnown ? m_typeRow
                              : std::min<int>(device.size() > config::block::kCalibrationDeviceType
                                                  ? device[config::block::kCalibrationDeviceType]
                                                  : 0,
                                              13);
    const config::Verification v = config::verifyProgramming(m_sentBlock, device, type, m_pcrVariant);
    for (const std::string& line : v.lines())
        app::memoAdd(m_form.Memo1, QString::fromStdString(line.front() == ' ' ? line : " " + line));
    m_form.Label41->setText(QString::fromStdString(v.verdict()));
}

QMenu* deviceMenu(app::TFormQ& form) {
    // The menu is found by its object name, so repeated calls return the same menu instead of
    // adding another.
    if (auto* existing = form.menuBar()->findChild<QMenu*>(kDeviceMenuName)) return existing;
    auto* menu = new QMenu(QStringLiteral("Device     "), form.menuBar());
    menu->setObjectName(kDeviceMenuName);
    // The menu goes before Help. With no Help menu, before is null and the menu is appended to the
    // end of the bar.
    QAction* before = form.Help1 ? form.Help1->menuAction() : nullptr;
    form.menuBar()->insertMenu(before, menu);
    return menu;
}

VerifiedProgramming& verifiedProgramming(app::TFormQ& form) {
    // The verifier is looked up by object name under the form. A new one is parented to the form,
    // which then owns it.
    if (auto* existing = form.findChild<VerifiedProgramming*>(kVerifierName)) return *existing;
    return *new VerifiedProgramming(form);
}

} // namespace tervane::link::ui
