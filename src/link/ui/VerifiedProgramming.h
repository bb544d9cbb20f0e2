#pragma once
// "Verify after Programming" of the Device menu: after a Load Data that the device
// acknowledged, one Read Data of the module, compared with the block that was sent. Its lines
// follow the programming lines in Memo1 and its verdict goes to Label41. It never starts
// repeated reading and does not decode the read-back into memory 0.

#include <QObject>

#include <array>
#include <cstdint>

class QAction;
class QMenu;

namespace tervane::app {
class TFormQ;
}
namespace tervane::link {
struct ExchangeOutcome;
}

namespace tervane::link::ui {

class VerifiedProgramming : public QObject {
    Q_OBJECT
public:
    explicit VerifiedProgramming(app::TFormQ& form);

    QAction* action() const { return m_action; }

    // After the acknowledgement: prepares the verification read when the item is checked.
    // Returns whether it did; the caller then sends Read Data and Timer4 waits for the read-back.
    bool startAfterAcknowledgement();
    // Whether the read Timer4 handles now is the verification's.
    bool pending() const { return m_pending; }
    // Timer4's handling of the verification read, given what the control exchange made of it.
    void finish(const ExchangeOutcome& outcome);

private:
    app::TFormQ& m_form;
    QAction* m_action = nullptr;
    bool m_pending = false;
    int m_module = 1;
    int m_typeRow = -1;
    bool m_pcrVariant = false;
    std::array<std::uint8_t, 250> m_sentBlock{};
};

// The "Device" menu of the main window (created once, before the Help menu) and the
// verification object behind its "Verify after Programming" item.
QMenu* deviceMenu(app::TFormQ& form);
VerifiedProgramming& verifiedProgramming(app::TFormQ& form);

} // namespace tervane::link::ui
